// How the product table is put together: one function per group of columns, each filling its columns
// of the records created by the identity table. Used by ProductDefinitions and by the table's tests.
#pragma once

#include "products/ProductDefinition.h"

#include <array>
#include <vector>

namespace productDefinitions
{
// The whole table, in table order. Reads only constant data, so it may run during static initialisation.
std::vector<ProductDefinition> buildProductTable();

namespace tableColumns
{
// Creates the records in table order with their identity and device-capability columns.
std::vector<ProductDefinition> identitiesAndCapabilities();

void addEffectTemplates (std::vector<ProductDefinition>& records);
void addParameterVisibility (std::vector<ProductDefinition>& records);
void addModifiers (std::vector<ProductDefinition>& records);
// Knobs and board labels, status switches, device settings and hardware-status parsers.
void addPanels (std::vector<ProductDefinition>& records);

// The record with the MIDI id; a row naming no record is a fault of the tables and throws.
ProductDefinition& recordWithMidiId (std::vector<ProductDefinition>& records, int midiId);

// "EK-D----" -> the eight capability flags in field order; a malformed text throws.
std::array<bool, numberOfCapabilityFlags> capabilityFlagsFromText (const char* text);
} // namespace tableColumns
} // namespace productDefinitions
