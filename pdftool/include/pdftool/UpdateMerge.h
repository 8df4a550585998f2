#pragma once
// Merging the pages of one PDF into another as an update appended to it.
#include <qpdf/QPDF.hh>

#include "pdftool/InPlaceAppend.h"
#include "pdftool/IncrementalUpdate.h"
#include "pdftool/ToolRequest.h"

namespace pdftool {

// Writes through `file`, from which target was read, an update that adds
// every page of source, in order, before the first or after the last page
// of target, and sets the document information. The pages form one new
// branch of target's page tree; of target's own objects only the tree's
// root is written anew (and the catalog, when that root holds attributes
// the new pages would otherwise inherit or the pages need a later version,
// and the information dictionary). Nothing is created inside target, which
// would make qpdf read every object of it. Copies no form fields.
//
// False, with nothing written, when the tree's root is unfit for this
// (direct, without /Kids or a sound /Count). Leaves the commit to the caller.
bool AppendPagesAsUpdate(QPDF& target, QPDF& source, MergePosition position,
                         const DocumentInfoUpdate& info, const NewestSection& newest,
                         InPlaceAppend& file);

}  // namespace pdftool
