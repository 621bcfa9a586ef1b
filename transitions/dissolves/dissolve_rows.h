// Row kernels of the byte dissolves, each as a plain loop and, where the processor allows, a
// vector form computing the same bytes. The rows in use are chosen once; the plain ones stay
// reachable so that tests compare the two.
#pragma once
#include <cstdint>

// Non-Additive Dissolve's choice when its gray table and level pairs have their usual form:
// gray = floor(r * 299 / 1000) + floor(g * 587 / 1000) + floor(b * 114 / 1000), the first level
// (gray(a) * firstScale) >> 8 and the second (gray(b) * secondScale) >> 8, scales 0..256.
struct LevelScales {
    uint32_t first, second;
};

// The scales whose levels equal the 256 level pairs (first, second), and whether the 768-byte
// gray table is the formula's; false when either differs, and then only the tables can be used.
bool UsualGrayTable(const uint8_t* gray);
bool ScalesOfLevelPairs(const uint8_t* pairs, LevelScales* scales);

struct DissolveRows {
    // Additive Dissolve's sum of t into d (4-byte pixels, alpha at byte 3): colour channels
    // min(d + t, 255), alpha d * t / 255 truncated.
    void (*add)(const uint8_t* t, uint8_t* d, int32_t width);
    // out = a's pixel where first level of gray(a) > second level of gray(b), else b's pixel.
    void (*choose)(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t width,
                   LevelScales scales);
};

const DissolveRows& PlainDissolveRows();
// The fastest rows this processor runs (the plain ones where there is no vector form).
const DissolveRows& ChosenDissolveRows();
