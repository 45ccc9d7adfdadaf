#pragma once
// Decoding the half-tier cat sheets once the first frame is on screen (both entry points call
// it once at start-up). Nothing waits for the warm-up; a failure is only reported, with the
// context "while warming up the cat atlas".

namespace pelu {

class CatAtlas;

// Starts `atlas` (default: the shared one) warming up right after the next frame any window of
// the program paints (the tray icon aside). A program started hidden in the tray holds the
// warm-up, and the memory it costs, until its window first shows or a break or pill first
// paints; it arms no timer meanwhile.
void warmUpCatAtlasAfterFirstFrame(CatAtlas* atlas = nullptr);

}  // namespace pelu
