/*
 * Declares the commands that the host picks by its first word.
 */
#pragma once

#include "Arguments.h"
#include "Pixelry.h"

void Info(IPixelry& pixelry, CArguments& arguments);
void Prepare(IPixelry& pixelry, CArguments& arguments);
void Render(IPixelry& pixelry, CArguments& arguments);
