#pragma once
// Copying the pages of one PDF into another.
#include <optional>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdftool/ToolRequest.h"

namespace pdftool {

// Copies every page of source, in order, before the first or after the last
// page of target, with their annotations and form fields. source must stay
// open until target has been written: copied streams read their data from it.
void MergePages(QPDF& target, QPDF& source, MergePosition position);

// Copies every page of source, in order, into one new branch of target's
// page tree, placed before or after all other pages. Changes no object of
// target but the root of its page tree, and the catalog when that root holds
// attributes the new pages would otherwise inherit (a new root then holds
// the old one and the branch). Returns the objects of target it changed, or
// nothing, before any change, when the page tree's root is unfit for this
// (direct, without /Kids or a sound /Count). Copies no form fields.
std::optional<std::vector<QPDFObjectHandle>> AddPagesAsBranch(QPDF& target, QPDF& source,
                                                              MergePosition position);

}  // namespace pdftool
