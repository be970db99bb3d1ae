// The particles on the window: each drawn on the field at the pixel of its
// position and shown in its row of the sheet, and the step as the window runs
// it, which does both for every particle it has moved.
#pragma once

#include <string>

#include "controls.h"
#include "simulation.h"

// A position on the field as the pixel it is drawn at: truncated toward zero
// (positions lie within 0 … FieldMaxX and 0 … FieldMaxY).
int Pixel(const Extended& v);

// What a particle is drawn as: a positron when its charge is positive.
TIcon IconOf(const TParticle& particle);

// Copies the particle's icon onto the field at its position.
void Draw(const TParticle& particle, TField& field);

// The label of the particle in slot `index`: "　粒子1" for slot 0.
std::string RowLabel(int index);

// Writes the particle in slot `index` into its row: the label, then its values
// from 位置x to 質量.
void ShowRow(const TParticle& particle, int index, TSheet& sheet);

// One step as the window runs it at a tick: StepParticles with the field
// cleared on it, and each committed particle drawn and its row shown.
void SimulationStep(const TStepInput& input, TSheet& sheet, TField& field);
