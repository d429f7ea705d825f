#pragma once
// Particle banks for level tests that need one effect to watch.

#include "support/data_folder.h"

// Writes the banks every level loads into the folder: "fx_Global.pfb" with one effect of the given
// name, half-second sparks fanned out at 30 a second for the duration, drawn with a white
// "spark.texture"; and an empty "fx_enemy.pfb".
void write_spark_banks(const testsupport::DataFolder& data, const char* effect, float duration);
