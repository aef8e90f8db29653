// An initializer list that the reader cuts into its elements, followed as
// C reads it, so that each element that sets a bool is stored as one:
//     struct opt { char *name; bool on; } all[] = { { "v", 2 }, "w", 3 };
// sets all[0].on to 2 and all[1].on to 3, written !!(2) and !!(3). Braces
// left out go down to the first scalar, a string sets a whole array of
// characters, a designator (".on =", "[2] =") names the next member or
// element set. Where the list cannot be followed, an element that may be
// neither 0 nor 1 draws one warning.
#include <algorithm>
#include <string>

#include "structure/know/declared_types.h"
#include "structure/rewrite/rewrites.h"

namespace vorn {

namespace {

// Nested deeper than this, a list is not followed.
constexpr std::size_t max_nesting = 64;

} // namespace

void BoolInitializer::begin(const Tables& t, const Type& type, std::string object)
{
    tables = &t;
    frames.clear();
    open = 1;
    lost = !push(type, true);
    warned = false;
    name = std::move(object);
}

// The frame of an object the list sets, with its members or elements
// counted; false for one that cannot be followed.
bool BoolInitializer::push(const Type& type, bool braced)
{
    Frame f;
    f.type = resolved(*tables, type);
    f.braced = braced;
    if (f.type.is_array()) {
        const std::string& extent = f.type.steps.front().extent;
        f.count = extent.empty() ? static_cast<std::size_t>(-1) : 0;
        for (char ch : extent) {
            if (ch < '0' || ch > '9')
                return false; // an extent that is no plain number
            f.count = f.count * 10 + static_cast<std::size_t>(ch - '0');
        }
    } else if (f.type.steps.empty() && (f.type.base == Base::Struct || f.type.base == Base::Union)) {
        f.record = aggregate_of(*tables, f.type);
        if (f.record == nullptr || !f.record->complete || f.record->uncertain || f.record->redefined)
            return false;
        f.count = f.record->is_union ? std::min<std::size_t>(1, f.record->members.size()) : f.record->members.size();
    } else {
        f.count = 1; // a scalar in braces
    }
    frames.push_back(std::move(f));
    return frames.size() <= max_nesting;
}

// The type of the member or element the next value sets, the frames of
// those done with left.
bool BoolInitializer::next_part(Type& out)
{
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.next >= f.count) {
            if (f.braced)
                return false; // more values than the braces hold
            frames.pop_back();
            continue;
        }
        const std::size_t i = f.next++;
        if (f.type.is_array())
            out = f.type.inner();
        else if (f.record != nullptr)
            out = type_of(*tables, f.record->members[i].declared);
        else
            out = f.type;
        return true;
    }
    return false;
}

// What a value without braces sets: braces left out go down to the first
// scalar, and a string sets a whole array.
bool BoolInitializer::leaf(Range value, const Code& code, Type& out)
{
    for (;;) {
        if (!next_part(out))
            return false;
        const Type t = resolved(*tables, out);
        const bool aggregate = t.is_array() || (t.steps.empty() && (t.base == Base::Struct || t.base == Base::Union));
        if (!aggregate || (t.is_array() && code.kind(value.first) == TokenKind::String))
            return true;
        if (!push(t, false))
            return false;
    }
}

// ".a.b = ", "[2] = ": the member or element a designator names becomes
// the next one set, within the innermost braces; returns where the value
// after it begins, or no_position when it cannot be followed.
std::size_t BoolInitializer::designate(const Code& code, Range value)
{
    while (!frames.empty() && !frames.back().braced)
        frames.pop_back();
    std::size_t pos = value.first;
    while (pos < value.end && !code.is_punctuator(pos, '=')) {
        if (frames.empty())
            return no_position;
        Frame& f = frames.back();
        std::size_t index = no_position;
        if (code.is_punctuator(pos, '.') && code.is_identifier(pos + 1) && f.record != nullptr) {
            for (std::size_t i = 0; i < f.record->members.size(); ++i) {
                if (f.record->members[i].name == code.text(pos + 1))
                    index = i;
            }
            pos += 2;
        } else if (code.is_punctuator(pos, '[') && code.kind(pos + 1) == TokenKind::Number
                   && code.is_punctuator(pos + 2, ']') && f.type.is_array()) {
            index = 0;
            for (char ch : code.text(pos + 1)) {
                if (ch < '0' || ch > '9')
                    return no_position;
                index = index * 10 + static_cast<std::size_t>(ch - '0');
            }
            pos += 3;
        }
        if (index == no_position || index >= f.count)
            return no_position;
        f.next = index;
        if (pos < value.end && !code.is_punctuator(pos, '=')) {
            // A designator goes on into that member or element.
            Type inner;
            if (!next_part(inner) || !push(inner, false))
                return no_position;
        }
    }
    return pos < value.end ? pos + 1 : no_position;
}

void BoolInitializer::element(const Construct& c, const NameLookup& names, Range value, char end)
{
    const Code& code = c.code;
    if (end == '{')
        --value.end; // the brace itself
    if (!lost && !value.empty() && (code.is_punctuator(value.first, '.') || code.is_punctuator(value.first, '['))) {
        const std::size_t after = designate(code, value);
        lost = after == no_position;
        if (!lost)
            value.first = after;
    }
    if (!lost && end == '{' && !value.empty())
        lost = true;
    Type target;
    if (!lost && end == '{')
        lost = !next_part(target) || !push(target, true);
    else if (!lost && !value.empty())
        lost = !leaf(value, code, target);
    if (!lost && end != '{' && !value.empty() && is_boolean(*tables, target)) {
        store_bool_value(c, value, names);
    } else if (lost && !warned && !value.empty()) {
        for (std::size_t pos = value.first; pos < value.end; ++pos) {
            if (code.is_punctuator(pos, '=')) {
                value.first = pos + 1; // the value after a designator
                break;
            }
        }
        if (!value.empty() && !stores_zero_or_one(code, value, names)) {
            c.warn("Initialiser of " + name + ": the values of its bool members not converted");
            warned = true;
        }
    }
    if (end == '{') {
        ++open;
    } else if (end == '}') {
        --open;
        while (!lost && !frames.empty() && !frames.back().braced)
            frames.pop_back();
        if (!lost && !frames.empty())
            frames.pop_back();
    }
}

} // namespace vorn
