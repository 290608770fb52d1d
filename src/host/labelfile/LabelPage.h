#pragma once
// The sheet a label file prints on: the arguments of the engine's page set-up, in the file's
// own unit, the optional compensation of the printer's mechanical offsets, and the printing
// modes: head-to-head pairs, the flash below a slice line and the pack-sensor trigger.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw::host {

struct LabelPage {
    std::string printer = "PDF";
    std::int16_t across = 1;
    std::int16_t down = 1; // with paper 4, the stock's paper code
    float firstTop = 0;
    float firstLeft = 0;
    float hPitch = 0;
    float vPitch = 0;
    std::int16_t unit = 6;        // 5 inches, 6 millimetres, 7 centimetres
    std::int16_t orientation = 1; // 1 portrait, 2 landscape
    // 1 A4, 2 Legal, 3 custom, 4 stock, 5 Letter; +16: no copies. 0: the file names no paper,
    // so the printer's own (a print queue's default medium).
    std::int16_t paper = 0;
    float labelWidth = 0;
    float labelHeight = 0;
    // The custom paper's size (paper 3), when it is not one pitch: a sheet the paper codes
    // lack, a roll wider than its labels' pitch.
    std::optional<float> paperWidth;
    std::optional<float> paperHeight;
    std::string stock; // the named stock the layout came from; empty when typed by hand
};

// Added to the first label's position (user units) and factors on the pitches.
struct LabelCompensation {
    std::int16_t left = 0;
    std::int16_t top = 0;
    float hPitchFactor = 1;
    float vPitchFactor = 1;
};

// Head-to-head pairs: the engine's SetFlip arguments, whole millimetres.
struct LabelFlip {
    std::int16_t xFlip = 0;
    std::int16_t yFlip = 0;
};

// The part of each label below `SlicePoint` printed apart, in the page's unit. `offsets` holds
// one (x, y) per slot, along each row then row by row, counted after the pairs changed the
// grid; with `builtInTable` the engine's own table of six slots and a left offset of 18.
struct LabelFlash {
    bool builtInTable = false;
    float SlicePoint = 0;
    float FlashWidth = 0;
    float leftoffset = 0;
    float flashheight = 0;
    std::vector<std::pair<float, float>> offsets;
};

// A run paced by the pack sensor on serial port `port`, debounced for `lag` milliseconds.
struct LabelTrigger {
    std::int16_t port = 1;
    float lag = 250;
};

} // namespace bw::host
