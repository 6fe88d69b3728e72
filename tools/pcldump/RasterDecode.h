// Decoders of the PCL raster compression methods, written from the PCL5 reference for reading
// streams back: 0 unencoded, 2 PackBits, 3 delta row against the seed row, 5 adaptive blocks.
// Each decodes into a row of a fixed length (short data leaves the rest as the method says:
// zeros for 0 and 2, the seed for 3) and answers false with a message for malformed data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Pcl5Reader.h"

namespace pcl {

bool DecodePackBitsRow(const uint8_t* in, size_t n, std::vector<uint8_t>& row, std::string* error);
// row holds the seed on entry and the decoded row on return.
bool DecodeDeltaRow(const uint8_t* in, size_t n, std::vector<uint8_t>& row, std::string* error);
// Appends the rows of one adaptive block; seed is the previous row, updated.
bool DecodeAdaptiveBlock(const uint8_t* in, size_t n, std::vector<uint8_t>& seed,
                         std::vector<std::vector<uint8_t>>& rows, std::string* error);
// The same block row by row: each row goes to the sink with the number of times it stands in
// the picture, a repeat of thousands of rows as one call, so that a reader need not hold them.
// A sink's false ends the block as malformed (too many rows).
using AdaptiveRowSink = std::function<bool(const std::vector<uint8_t>& row, size_t times)>;
bool DecodeAdaptiveBlock(const uint8_t* in, size_t n, std::vector<uint8_t>& seed, const AdaptiveRowSink& sink,
                         std::string* error);

// Every raster row of the stream's raster graphics (ESC*b[n]W under ESC*b[n]M), each of
// rowBytes bytes; the seed starts as zeros at every ESC*r[n]A.
bool DecodeRasterRows(const std::vector<Pcl5Token>& tokens, size_t rowBytes,
                      std::vector<std::vector<uint8_t>>& rows, std::string* error);

}  // namespace pcl
