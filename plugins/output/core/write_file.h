#pragma once
// The body of a file writer's SaveAs, after the common checks: opens the
// file, lets one file format's writer walk the image into it and closes it.
//
// A format writer `Writer` has
//   bool Write(TLineFile& out, const TStreamReaderRoutines& routines);
// which walks the image through the routines and writes it, trailer
// included, false when a write failed. A writer object lives for one save,
// so every save starts from a fresh state.
#include "bound_routines.h"
#include "line_file.h"

// Opens the destination; false with the error text set.
bool outplug_OpenFile(TLineFile& out, const char* fileName);
// Closes the destination; false with the error text set when the image was
// not `written` whole or the close failed.
bool outplug_CloseFile(TLineFile& out, const char* fileName, bool written);

// The whole body of a file writer whose format is `Writer`.
template <typename Writer>
bool outplug_WriteFileAs(const char* fileName) {
  TLineFile out;
  if (!outplug_OpenFile(out, fileName)) return false;
  Writer writer;
  const bool written = writer.Write(out, outplug_Routines());
  return outplug_CloseFile(out, fileName, written);
}
