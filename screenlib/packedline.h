// Rows of screen cells packed into PackedLine strings and back.
#pragma once

#include "screenlib/settings.h"

// cells: n (character, attribute) pairs.
void PackCells(const Byte* cells, int n, PackedLine& packed);
void UnpackCells(const PackedLine& packed, Byte* cells, int n);
