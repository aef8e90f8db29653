// Settles a block's held declarations once its first statement or "}" is
// reached: what moves, and where its statements go (those of a declaration
// in a conditional branch under its conditions, aggregate_conditions.h, at
// a place after the last declaration whose branches enclose all that move:
// before the first statement, or before a directive between the two); then
// hands them to write_block (aggregate_writing.cpp). Where nothing can move,
// each declaration is left as the classic rule leaves it, with a warning:
//     int a[1] = { n };         static int a[1] = { n };
//     int n = 2;                int n = 2;
//   "the initializer of a names n, which the block declares after it"
// These are members of AggregateRewrite (aggregates.h); the walk that holds
// and reads the declarations is in aggregates.cpp.
#include "structure/rewrite/aggregates.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

namespace {

// Deletes the held tokens [first, last], which stand on one line.
void erase_tokens(Buffer& b, std::size_t first, std::size_t last)
{
    const Token& a = b.tokens[first];
    const Token& z = b.tokens[last];
    if (a.line == z.line)
        b.edit(a.line, a.begin, z.end, "");
}

} // namespace

// A declaration this rewrite leaves as the classic rule does: it warns
// about the aggregates it cannot convert, and a line the aggregate pass
// made static for brackets that declare no array goes back as written.
void AggregateRewrite::leave(const Held& held)
{
    bool failed = false;
    for (const Item& item : held.items) {
        if (item.cast_first != no_position)
            erase_tokens(buffer, item.cast_first, item.cast_last); // the literal's list stays as a list
        if (item.kind != Item::Kind::Failed)
            continue;
        failed = true;
        buffer.warn(held.line, "Initialised aggregate " + item.name + " not converted: " + item.reason);
    }
    if (!failed && held.made_static != no_position) {
        const Token& t = buffer.tokens[held.made_static];
        buffer.edit(t.line, t.begin, t.end + 1, held.made_static_removed);
    }
}

void AggregateRewrite::finish(std::size_t at, bool block_end)
{
    // Where the declarations it moves begin: the first aggregate it converts.
    std::size_t first_held = 0;
    std::size_t first_item = 0;
    for (std::size_t k = 0; k < hold.declarations.size(); ++k) {
        const Held& h = hold.declarations[k];
        const auto it = std::find_if(h.items.begin(), h.items.end(),
                                     [](const Item& i) { return i.kind == Item::Kind::Aggregate; });
        if (!h.untouched && it != h.items.end()) {
            first_held = k;
            first_item = static_cast<std::size_t>(it - h.items.begin());
            break;
        }
    }
    // One that stays initialised in its declaration after it would be set
    // before the values set where the declarations end: then nothing moves.
    // (A static one is set before the program runs.)
    std::string reason = name_declared_after(hold.declarations, first_held, first_item);
    for (std::size_t k = first_held; k < hold.declarations.size() && reason.empty(); ++k) {
        const Held& h = hold.declarations[k];
        if (h.untouched || h.made_static != no_position)
            continue;
        for (std::size_t i = k == first_held ? first_item : 0; i < h.items.size(); ++i) {
            if (h.items[i].kind == Item::Kind::Failed || h.items[i].kind == Item::Kind::Fixed) {
                reason = "the initializer of " + h.items[i].name + " in its block cannot move";
                break;
            }
        }
    }
    if (!reason.empty()) {
        give_up(reason);
        return;
    }
    // Those before the first it converts stay as they are; so does a
    // declaration the aggregate pass made static whose initializers cannot
    // all move, as the static is the whole declaration's.
    for (std::size_t k = 0; k < hold.declarations.size(); ++k) {
        Held& h = hold.declarations[k];
        if (h.untouched)
            continue;
        const auto stays = std::find_if(h.items.begin(), h.items.end(), [](const Item& i) {
            return i.kind == Item::Kind::Failed || i.kind == Item::Kind::Fixed;
        });
        if (k < first_held) {
            h.stays = true;
        } else if (stays != h.items.end() && h.made_static != no_position) {
            const std::string why = "the initializer of " + stays->name + " in its declaration cannot move";
            for (Item& item : h.items) {
                if (item.kind == Item::Kind::Aggregate) {
                    item.kind = Item::Kind::Failed;
                    item.reason = why;
                }
            }
            h.stays = true;
        }
    }
    hold.first_held = first_held;
    hold.first_item = first_item;
    hold.block_end = block_end;
    reason = find_place(at);
    if (!reason.empty()) {
        give_up(reason);
        return;
    }
    if (!hold.closing)
        write_held();
}

// Finds where the statements go: before the first statement `at`, or
// before a directive line between the last declaration and it, each a
// place where only directives stand between the declarations and the
// statement. Of the places whose branches enclose every declaration that
// moves, the one in the most branches, the latest of those, needs the
// fewest directives repeated. Returns why there is none, or "".
std::string AggregateRewrite::find_place(std::size_t at)
{
    std::vector<const Condition*> moving;
    for (std::size_t k = hold.first_held; k < hold.declarations.size(); ++k) {
        const Held& h = hold.declarations[k];
        if (!h.untouched && !h.stays)
            moving.push_back(&h.condition);
    }
    const auto encloses = [&](const Condition& c) {
        return std::all_of(moving.begin(), moving.end(), [&](const Condition* m) { return extends(*m, c); });
    };
    const std::size_t at_line = buffer.tokens[at].line;
    const std::size_t last_line = buffer.tokens[hold.declarations.back().last].line;
    const Condition& at_condition = conditions.at_line(at_line, buffer.flushes);
    const Condition* best = nullptr;
    if (encloses(at_condition)) {
        hold.place = Place{at, at_line};
        best = &at_condition;
    }
    const std::vector<ConditionMark>& marks = conditions.marks(buffer.flushes);
    for (auto m = marks.rbegin(); m != marks.rend() && m->line > last_line; ++m) {
        if (m->line < at_line && encloses(m->before) && (best == nullptr || m->before.size() > best->size())) {
            hold.place = Place{no_position, m->line};
            best = &m->before;
        }
    }
    if (best == nullptr)
        return "a conditional directive stands among the declarations of its block";
    hold.place_condition = *best;
    for (const Condition* m : moving) {
        if (!conditions.repeatable(*m, hold.place_condition.size()))
            return "the conditional directives of its block cannot be repeated where its declarations end";
    }
    // Where the first statement is not seen whenever the place is, another
    // piece after it comes first: the lines are held until a statement that
    // is, so that a declaration that would follow the statements is seen.
    hold.closing = !hold.block_end && !extends(hold.place_condition, at_condition);
    return "";
}

// Leaves every declaration held as the classic rule leaves it.
void AggregateRewrite::give_up(const std::string& reason)
{
    Hold done = std::move(hold);
    hold = Hold{};
    for (Held& h : done.declarations) {
        for (Item& item : h.items) {
            if (item.kind == Item::Kind::Aggregate) {
                item.kind = Item::Kind::Failed;
                item.reason = reason;
            }
        }
        if (!h.untouched)
            leave(h);
    }
}

void AggregateRewrite::write_held()
{
    Hold done = std::move(hold);
    hold = Hold{};
    const bool own_indent = done.block_end || done.place.token == no_position;
    write_block(buffer, shapes, done.declarations, done.first_held, done.first_item, done.place, done.place_condition,
                own_indent ? done.line : no_position, templates);
    // Left after the edits are handed over, which reads them sorted.
    for (const Held& h : done.declarations) {
        if (h.stays)
            leave(h);
    }
}

// An initializer that moves to where the declarations end would see the
// names declared after it in the block, where it saw outer ones, as the
// "n" of "int a[1] = { n }; int n = 2;" does. Returns the warning's reason
// for the first such name, or "" when there is none. Names after a "." or
// "->" are members, not variables.
std::string AggregateRewrite::name_declared_after(const std::vector<Held>& held, std::size_t first_held,
                                                  std::size_t first_item) const
{
    std::unordered_map<std::string_view, std::size_t> declared; // each name: its last name token
    for (std::size_t k = first_held; k < held.size(); ++k) {
        for (std::size_t token : held[k].names) {
            std::size_t& last = declared[buffer.text(token)];
            last = std::max(last, token);
        }
    }
    // The first name in tokens [first, last] declared after `declarator`.
    const auto names_later = [&](std::size_t first, std::size_t last, std::size_t declarator) -> std::string_view {
        bool member = false;
        for (std::size_t i = first; i <= last; ++i) {
            const Token& t = buffer.tokens[i];
            if (t.kind == TokenKind::Comment)
                continue;
            if (t.kind == TokenKind::Identifier && !member) {
                const auto it = declared.find(buffer.text(t));
                if (it != declared.end() && it->second > declarator)
                    return it->first;
            }
            const std::string_view text = buffer.text(t);
            member = t.kind == TokenKind::Punctuator && (text == "." || text == "->");
        }
        return {};
    };
    for (std::size_t k = first_held; k < held.size(); ++k) {
        const Held& h = held[k];
        const bool stays = std::any_of(h.items.begin(), h.items.end(), [](const Item& i) {
            return i.kind == Item::Kind::Failed || i.kind == Item::Kind::Fixed;
        });
        if (h.untouched || (stays && h.made_static != no_position)) // static as a whole: nothing moves
            continue;
        for (std::size_t i = k == first_held ? first_item : 0; i < h.items.size(); ++i) {
            const Item& item = h.items[i];
            std::string_view later;
            if (item.kind == Item::Kind::Scalar) {
                later = names_later(item.value_first, item.value_last, item.name_token);
            } else if (item.kind == Item::Kind::Aggregate) {
                for (const Assignment& a : item.assignments) {
                    if (later.empty())
                        later = names_later(a.first, a.last, item.name_token);
                }
            }
            if (!later.empty())
                return "the initializer of " + item.name + " names " + std::string(later)
                       + ", which the block declares after it";
        }
    }
    return "";
}

} // namespace vorn
