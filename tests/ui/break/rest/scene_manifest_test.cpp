/*
 * Checks how the scene manifest is read: from one JSON element to a SceneAssets, from a text to a
 * SceneManifest, and from a root folder to a shared, cached manifest. The common rule is
 * tolerance: a bad field falls back to its default, a bad element is skipped, and an unreadable
 * file gives a manifest without scenes. Results of a load are kept per root, failures included, so
 * each loading test works in its own temporary folder.
 */
#include "ui/break/rest/scene_manifest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace pelu {
namespace {

using Json = nlohmann::ordered_json;

// Starts from a valid id so that a test can vary the other fields alone. The entries of extra are
// written over the object, so an id in extra would replace lawn.
std::optional<SceneAssets> scene(const Json& extra) {
  Json j = {{"id", "lawn"}};
  for (const auto& [k, v] : extra.items()) j[k] = v;
  return SceneAssets::fromJson(j);
}

TEST(SceneAssets, IdMustBeLowerCaseLetters) {
  // Without a usable id there is no scene at all: capitals, digits, underscores, an empty text, a
  // number and a missing id each give an empty result, as does JSON that is not an object.
  const std::pair<Json, bool> cases[] = {
      {Json{{"id", "lawn"}}, true},    {Json{{"id", "Lawn"}}, false},  {Json{{"id", "lawn2"}}, false},
      {Json{{"id", "lawn_a"}}, false}, {Json{{"id", ""}}, false},      {Json{{"id", 5}}, false},
      {Json{{"title", "x"}}, false},   {Json::array({"lawn"}), false}, {Json("lawn"), false},
  };
  for (const auto& [raw, ok] : cases) EXPECT_EQ(SceneAssets::fromJson(raw).has_value(), ok) << raw.dump();
}

TEST(SceneAssets, FieldsFallBackToTheirDefaults) {
  const auto bare = scene(Json::object());
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->title, "");
  EXPECT_FALSE(bare->subtitle);
  EXPECT_FALSE(bare->available);
  // An opaque colour, with FF as its alpha.
  EXPECT_EQ(bare->fallbackColor.rgba(), 0xFF93CB5Cu);
  EXPECT_FALSE(bare->still);
  EXPECT_TRUE(bare->poster.empty());
  EXPECT_FALSE(bare->loopMs);

  // Each value here has the wrong type or is empty text, and must end up the same as a field that
  // is missing.
  const auto wrong = scene(Json{{"title", 3},
                                {"subtitle", ""},
                                {"gallerySubtitle", false},
                                {"available", "true"},
                                {"still", ""},
                                {"poster", "x.webp"},
                                {"semanticsVideo", ""}});
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->title, "");
  EXPECT_FALSE(wrong->subtitle);
  EXPECT_FALSE(wrong->gallerySubtitle);
  EXPECT_FALSE(wrong->available);
  EXPECT_FALSE(wrong->still);
  EXPECT_TRUE(wrong->poster.empty());
  EXPECT_FALSE(wrong->semanticsVideo);
  // Only a JSON true switches a scene on; neither the number 1 nor the text "true" does.
  EXPECT_FALSE(scene(Json{{"available", 1}})->available);
  EXPECT_TRUE(scene(Json{{"available", true}})->available);
}

TEST(SceneAssets, LoopMsIsAPositiveInteger) {
  // Nothing is converted or rounded: 2.5 and the text 12000 count as missing, and so do 0 and
  // negative numbers.
  const std::pair<Json, std::optional<std::int64_t>> cases[] = {
      {Json(12000), 12000},         {Json(1), 1},
      {Json(0), std::nullopt},      {Json(-5), std::nullopt},
      {Json(2.5), std::nullopt},    {Json("12000"), std::nullopt},
      {Json(nullptr), std::nullopt}};
  for (const auto& [raw, expected] : cases) EXPECT_EQ(scene(Json{{"loopMs", raw}})->loopMs, expected) << raw.dump();
}

TEST(ParseHexColor, AcceptsSixOrEightDigitsOfEitherCase) {
  // Eight digits put alpha first, so #80112233 has alpha 80; six digits get alpha FF. The leading
  // # is required, and any other number of digits is refused.
  const std::pair<const char*, std::optional<QRgb>> cases[] = {
      {"#93cb5c", 0xFF93CB5C},  {"#93CB5C", 0xFF93CB5C},  {"#80112233", 0x80112233},    {"#00ffFFff", 0x00FFFFFF},
      {"93cb5c", std::nullopt}, {"#93cb5", std::nullopt}, {"#93cb5c123", std::nullopt}, {"#93cg5c", std::nullopt},
      {"", std::nullopt},       {"#", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    const auto c = parseHexColor(text);
    // Must stop the test on a mismatch, because the comparison below reads the expected value.
    ASSERT_EQ(c.has_value(), expected.has_value()) << text;
    if (c) {
      EXPECT_EQ(c->rgba(), *expected) << text;
    }
  }
  EXPECT_EQ(scene(Json{{"fallbackColor", "#80112233"}})->fallbackColor.alpha(), 0x80);
  // A colour that can't be parsed gives the default again, not an empty colour.
  EXPECT_EQ(scene(Json{{"fallbackColor", "93cb5c"}})->fallbackColor.rgba(), 0xFF93CB5Cu);
}

TEST(SceneAssets, PathMapsKeepTextEntriesAndFallBack) {
  const auto s = scene(Json{{"still", "assets/relax/lawn.webp"},
                            {"poster", {{"windows", ""}, {"linux", "assets/relax/p.webp"}}},
                            {"video", {{"windows", "assets/relax/v.webm"}, {"android", 4}}},
                            {"ambient", {{"nature", "assets/relax/n.wav"}, {"off", "assets/relax/off.wav"}}}});
  ASSERT_TRUE(s);
  // The empty windows entry was dropped, leaving linux alone.
  EXPECT_EQ(s->poster.size(), 1u);
  // Called without a platform, this finds no poster to use and so returns the still.
  EXPECT_EQ(s->stillFor(), "assets/relax/lawn.webp");
  EXPECT_EQ(s->stillFor("linux"), "assets/relax/p.webp");
  EXPECT_EQ(s->video.size(), 1u);
  EXPECT_EQ(s->videoFor(), "assets/relax/v.webm");
  // Platform names are compared with their case, and a video has no fallback of the still's kind.
  EXPECT_FALSE(s->videoFor("Windows"));
  EXPECT_EQ(s->ambientFor(RestSound::nature), "assets/relax/n.wav");
  EXPECT_FALSE(s->ambientFor(RestSound::music));
  // Off gives no sound even though the map holds an entry under that name.
  EXPECT_FALSE(s->ambientFor(RestSound::off));
}

TEST(SceneAssets, PathsThatLeaveTheAssetFolderAreDropped) {
  // A path is refused if it starts at a root, names a drive or a scheme, or has .. as a whole
  // segment, with either kind of slash. Two dots inside a name, as in a..b.webp, are allowed.
  const std::pair<const char*, bool> paths[] = {{"assets/relax/lawn.webp", true},
                                                {"assets/relax/a..b.webp", true},
                                                {"/etc/passwd", false},
                                                {"\\\\server\\share\\x.webp", false},
                                                {"C:\\Windows\\x.wav", false},
                                                {"c:/x.wav", false},
                                                {"assets/../../secret.webp", false},
                                                {"..", false},
                                                {"assets\\..\\x.wav", false},
                                                {"file:///tmp/x.webm", false},
                                                {"assets/relax/..", false}};
  for (const auto& [path, ok] : paths) {
    EXPECT_EQ(isSafeAssetPath(path), ok) << path;
    // The same path goes into three fields to show that each of them applies the check, and that a
    // refused path drops the entry but not the scene.
    const auto s = scene(Json{{"still", path}, {"video", {{"windows", path}}}, {"ambient", {{"nature", path}}}});
    EXPECT_EQ(s->still.has_value(), ok) << path;
    EXPECT_EQ(s->videoFor().has_value(), ok) << path;
    EXPECT_EQ(s->ambientFor(RestSound::nature).has_value(), ok) << path;
  }
  // A poster that is dropped lets the still serve.
  const auto s = scene(Json{{"still", "assets/relax/s.webp"}, {"poster", {{"windows", "../p.webp"}}}});
  EXPECT_EQ(s->stillFor(), "assets/relax/s.webp");
}

TEST(SceneAssets, TextEqualityAndHashFields) {
  const auto a =
      scene(Json{{"title", "Lawn nap"}, {"available", true}, {"ambient", {{"nature", "a"}, {"music", "b"}}}});
  // ordered_json keeps insertion order, so the two ambient maps arrive in opposite orders.
  // Equality and hash must not depend on that.
  const auto b =
      scene(Json{{"title", "Lawn nap"}, {"available", true}, {"ambient", {{"music", "b"}, {"nature", "a"}}}});
  EXPECT_EQ(a->toString(), "SceneAssets(lawn, \"Lawn nap\", available: true)");
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(std::hash<SceneAssets>()(*a), std::hash<SceneAssets>()(*b));
  EXPECT_NE(*a, *scene(Json{{"title", "Lawn nap"}, {"available", true}}));
  EXPECT_NE(*a, *scene(Json{{"title", "Lawn nap"},
                            {"available", true},
                            {"ambient", {{"nature", "a"}, {"music", "c"}}},
                            {"fallbackColor", "#000000"}}));
}

TEST(SceneManifest, ParseToleratesBadFilesAndElements) {
  // Broken text, a top level that is not an object and empty input all compare equal to a default
  // manifest, with no exception raised.
  EXPECT_EQ(SceneManifest::parse("{not json"), SceneManifest());
  EXPECT_EQ(SceneManifest::parse("[1,2]"), SceneManifest());
  EXPECT_EQ(SceneManifest::parse(""), SceneManifest());
  // An object where the list of scenes belongs gives no scenes, but the number beside it is still
  // read.
  EXPECT_TRUE(SceneManifest::parse(R"({"v":1,"scenes":{"id":"lawn"}})").scenes().empty());
  EXPECT_EQ(SceneManifest::parse(R"({"v":1,"scenes":{"id":"lawn"}})").v(), 1);
  EXPECT_FALSE(SceneManifest::parse(R"({"v":"1"})").v());
  EXPECT_FALSE(SceneManifest::parse(R"({"v":1.5})").v());

  // Of the five elements two survive: the number 3 and the capitalised Tree are skipped, and the
  // second lawn loses to the first. The order of the file is kept.
  const SceneManifest m = SceneManifest::parse(R"({
    "v": 2,
    "scenes": [
      {"id": "lawn", "title": "Lawn nap", "available": true},
      3,
      {"id": "Tree"},
      {"id": "lawn", "title": "Second lawn"},
      {"id": "tree", "title": "Tree nap"}
    ]})");
  EXPECT_EQ(m.v(), 2);
  ASSERT_EQ(m.scenes().size(), 2u);
  EXPECT_EQ(m.scenes()[0].title, "Lawn nap");
  EXPECT_EQ(m.scenes()[1].id, "tree");
  ASSERT_NE(m["lawn"], nullptr);
  EXPECT_EQ(m["lawn"]->title, "Lawn nap");
  // An unknown id gives null, so callers have to check before using the result.
  EXPECT_EQ(m["pond"], nullptr);
}

TEST(SceneManifest, LoadReadsOncePerRootAndKeepsFailures) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString missing = root.path() + "/nothing-here";
  // This failed load is itself remembered, which the end of the test relies on.
  EXPECT_TRUE(SceneManifest::load(missing)->scenes().empty());

  ASSERT_TRUE(QDir(root.path()).mkpath("assets/relax"));
  QFile f(root.path() + "/assets/relax/scenes.json");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"scenes":[{"id":"lawn","available":true}]})");
  // Closing writes out the buffered bytes before load opens the file by its path.
  f.close();
  const auto first = SceneManifest::load(root.path());
  ASSERT_EQ(first->scenes().size(), 1u);
  // A later change of the file is not read again; the same manifest comes back.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("{}");
  f.close();
  // The same pointer, not just an equal value: the second load must return the cached object.
  EXPECT_EQ(SceneManifest::load(root.path()).get(), first.get());
  // The failed root stays empty even once a file appears there.
  ASSERT_TRUE(QDir(missing).mkpath("assets/relax"));
  QFile late(missing + "/assets/relax/scenes.json");
  ASSERT_TRUE(late.open(QIODevice::WriteOnly));
  late.write(R"({"scenes":[{"id":"lawn"}]})");
  late.close();
  EXPECT_TRUE(SceneManifest::load(missing)->scenes().empty());
}

}  // namespace
}  // namespace pelu

namespace pelu {
namespace {

TEST(SceneManifestBounds, DeepNestingAndOversizedFilesGiveNoScenes) {
  std::string deep = R"({"scenes":[{"id":"lawn","x":)";
  // Forty nested arrays inside otherwise valid JSON. The lawn element has a good id, so the empty
  // result comes from the depth, and it costs the whole file and not just that element.
  for (int i = 0; i < 40; ++i) deep += "[";
  for (int i = 0; i < 40; ++i) deep += "]";
  deep += "}]}";
  EXPECT_TRUE(SceneManifest::parse(deep).scenes().empty());

  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("assets/relax"));
  QFile big(dir.filePath("assets/relax/scenes.json"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(R"({"scenes":[{"id":"lawn"}],"pad":")");
  // The filler alone is as long as the limit, so with the text around it the file is over. The
  // JSON is complete and lists a scene, which leaves its size as the reason for the empty result.
  big.write(QByteArray(kSceneManifestMaxBytes, 'x'));
  big.write("\"}");
  big.close();
  EXPECT_TRUE(SceneManifest::load(dir.path())->scenes().empty());
}

TEST(SceneManifestBounds, AsyncLoadIsSharedAndCached) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("assets/relax"));
  QFile f(dir.filePath("assets/relax/scenes.json"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"v":1,"scenes":[{"id":"lawn","available":true}]})");
  f.close();
  auto a = SceneManifest::loadAsync(dir.path());
  // Asked for before the first load has been waited for, so both calls must share one job.
  auto b = SceneManifest::loadAsync(dir.path());
  EXPECT_TRUE(a.sameAs(b));
  // The result arrives through the event loop, so the test has to keep it turning before value may
  // be read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return a.isDone(); }, 5000));
  ASSERT_EQ(a.value()->scenes().size(), 1u);
  // Read once: a changed file is not read again for that root.
  QFile::remove(dir.filePath("assets/relax/scenes.json"));
  // The file is gone by now, so only a cached result can match. It is read without waiting, which
  // needs the returned job to be finished already.
  EXPECT_EQ(SceneManifest::loadAsync(dir.path()).value(), a.value());
  // The blocking load uses the same cache and returns the very same manifest.
  EXPECT_EQ(SceneManifest::load(dir.path()), a.value());
}

}  // namespace
}  // namespace pelu
