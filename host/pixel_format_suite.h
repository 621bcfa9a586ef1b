// "Orsoni Pixel Format Suite", version 1: black and white in each format's own encoding. The
// host's suite broker hands out this table.
#pragma once
#include "contract/host/suites.h"

const PixelFormatSuite* HostPixelFormatSuite();
