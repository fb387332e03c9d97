// Rows of screen cells packed into PackedLine strings and back.
#pragma once

#include <string_view>

#include "store/settings.h"

// cells: n (character, attribute) pairs.
void PackCells(const Byte* cells, int n, PackedLine& packed);
void UnpackCells(std::string_view packed, Byte* cells, int n);
