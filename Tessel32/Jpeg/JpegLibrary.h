#pragma once

// The library's header takes size_t and FILE for granted.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
