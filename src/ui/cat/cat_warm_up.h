#pragma once
// Decoding the half-tier cat sheets once the first frame is on screen (both entry points call
// it once at start-up). Nothing waits for the warm-up; a failure is only reported, with the
// context "while warming up the cat atlas".

namespace pelu {

class CatAtlas;

// Starts `atlas` (default: the shared one) warming up right after the next frame any window of
// the program paints; a program that paints nothing (started hidden in the tray) warms up once
// its event loop has run for a moment.
void warmUpCatAtlasAfterFirstFrame(CatAtlas* atlas = nullptr);

}  // namespace pelu
