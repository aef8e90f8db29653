// The rewrites of the structure stage, and the dispatcher that hands each
// piece the reader cuts, and each directive, to the ones that apply.
#pragma once

#include <cstddef>

#include "driver/translator.h"
#include "structure/buffer.h"
#include "structure/reader.h"
#include "structure/tables.h"

namespace vorn {

class Rewriter {
public:
    Rewriter(const Options& options, Tables& tables, Buffer& buffer)
        : options(options), tables(tables), buffer(buffer)
    {
    }

    // Rewrites one piece that has just ended; may tell the reader what the
    // next pieces go on with.
    void piece(const Piece& piece, DeclarationReader& reader);
    // Rewrites the directive whose lines are the tokens first to last.
    void directive(std::size_t first, std::size_t last);

private:
    const Options& options;
    Tables& tables;
    Buffer& buffer;
};

} // namespace vorn
