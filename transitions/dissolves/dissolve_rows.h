// Row kernels of the byte dissolves, each as a plain loop and, where the processor allows, a
// vector form computing the same bytes. The rows in use are chosen once; the plain ones stay
// reachable so that tests compare the two.
#pragma once
#include <cstdint>

struct DissolveRows {
    // Additive Dissolve's sum of t into d (4-byte pixels, alpha at byte 3): colour channels
    // min(d + t, 255), alpha d * t / 255 truncated.
    void (*add)(const uint8_t* t, uint8_t* d, int32_t width);
};

const DissolveRows& PlainDissolveRows();
// The fastest rows this processor runs (the plain ones where there is no vector form).
const DissolveRows& ChosenDissolveRows();
