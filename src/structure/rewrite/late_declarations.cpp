// Strict mode's rewrite of a declaration after a statement in a block,
// which C89 and K&R C refuse: it opens a block where it stands, closed just
// before the "}" of the block around it, so that every name keeps its scope
// from its declaration on (a name that shadows an outer one too):
//     x = 1; int y = x + 1; f(y); }     x = 1; { int y = x + 1; f(y); } }
// Declarations in a row share the block; one after more statements opens
// another inside it. Case labels and goto targets after it stay in their
// switch and function. The reader follows the statements of each block
// (DeclarationReader::statement_before), for lines read without tokens too.
#include "structure/rewrite/rewrites.h"

namespace vorn {

void rewrite_late_declaration(Buffer& buffer, const Piece& piece, const BlockPiece& held, DeclarationReader& reader)
{
    if (piece.scope != Scope::Block)
        return;
    if (piece.end == '}') {
        if (piece.late_blocks == 0)
            return;
        std::string closes;
        for (std::uint32_t i = 0; i < piece.late_blocks; ++i)
            closes += "} ";
        const Token& brace = buffer.tokens[piece.last];
        buffer.edit(brace.line, brace.begin, brace.begin, std::move(closes));
        return;
    }
    // The declarators after a member list or an initializer go on with
    // their declaration; an enumeration that left only "#define" lines
    // declares nothing.
    if (piece.lead != Lead::Fresh || held.vanished)
        return;
    if (held.declaration == no_position) {
        reader.note_statement(piece.depth);
        return;
    }
    if (!opens_block(piece, held, reader))
        return;
    // An insertion before the declaration's first token, which the
    // aggregate rewrite does not copy into the type of a template.
    if (!held.written) {
        const Token& first = buffer.tokens[held.declaration];
        buffer.edit(first.line, first.begin, first.begin, "{ ");
    }
    reader.open_late_block(piece.depth);
}

} // namespace vorn
