// A Qt widgets program that does nothing but hold a hidden window and wake once a second on a
// whole-second timer, as the tray program does: the floor the idle benchmark compares against.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  QTimer tick;
  tick.setTimerType(Qt::VeryCoarseTimer);
  tick.setInterval(1000);
  int ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  tick.start();
  return app.exec();
}
