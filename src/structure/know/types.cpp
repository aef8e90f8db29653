// Types as declared, what a cast spells of them, and the tables of the
// declarations they are read from. A name declared again replaces what was
// known of it, except that a function keeps every prototype it was given, so
// that prototypes that differ can be told.
#include "structure/know/types.h"

namespace vorn {

namespace {

bool same_base(const Type& a, const Type& b)
{
    // What a pointer points to is compared with void read as char.
    const auto base_of = [](const Type& t) { return t.base == Base::Void ? Base::Char : t.base; };
    if (base_of(a) != base_of(b))
        return false;
    switch (a.base) {
    case Base::Struct:
    case Base::Union:
        if (a.aggregate != 0 && b.aggregate != 0)
            return a.aggregate == b.aggregate;
        return a.spelling == b.spelling && !a.spelling.empty();
    case Base::Typedef:
        return a.spelling == b.spelling; // a typedef name whose meaning is not known
    case Base::Unknown:
        return false;
    default:
        return true;
    }
}

// The abstract declarator of `steps`: "*" , "(*)[3]", "(*)()".
std::string abstract_declarator(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Pointer:
            text.insert(0, 1, '*');
            break;
        case Step::Kind::Array:
        case Step::Kind::Function:
            if (!text.empty() && text.front() == '*')
                text = "(" + text + ")";
            if (step.kind == Step::Kind::Array)
                text.append("[").append(step.extent).append("]");
            else
                text += "()";
            break;
        }
    }
    return text;
}

// A parameter's type as the callee receives it: an array is a pointer to
// its element, a function a pointer to it.
std::vector<Step> adjusted(std::vector<Step> steps)
{
    if (!steps.empty() && steps.front().kind == Step::Kind::Array) {
        steps.front() = Step{};
    } else if (!steps.empty() && steps.front().kind == Step::Kind::Function) {
        steps.insert(steps.begin(), Step{});
    }
    return steps;
}

} // namespace

Type Type::inner() const
{
    Type t;
    t.base = base;
    t.spelling = spelling;
    t.aggregate = aggregate;
    if (!steps.empty())
        t.steps.assign(steps.begin() + 1, steps.end());
    return t;
}

bool operator==(const Step& a, const Step& b)
{
    if (a.kind != b.kind)
        return false;
    // Array extents are compared as written; function parameters not at all.
    return a.kind != Step::Kind::Array || a.extent == b.extent;
}

bool operator==(const Type& a, const Type& b)
{
    return a.steps == b.steps && same_base(a, b);
}

void TypeTables::add_typedef(std::string_view name, const Declared& declared)
{
    bool fresh = false;
    Declared& d = typedefs.at(name, text, &fresh);
    if (!fresh && same_declaration(d, declared))
        d.type.reset(); // a header read again: its text is kept already
    else
        d = kept(declared, text);
}

void TypeTables::add_global(std::string_view name, const Declared& declared, bool prototyped)
{
    bool fresh = false;
    Global& g = globals.at(name, text, &fresh);
    if (fresh || (!g.prototyped && !prototyped)) {
        // A variable declared again, perhaps complete now; most often as before.
        if (!fresh && same_declaration(g.declared, declared))
            g.declared.type.reset();
        else
            g.declared = kept(declared, text);
        g.prototyped = prototyped;
        return;
    }
    if (!prototyped)
        return;
    if (!g.prototyped) {
        g.declared = kept(declared, text);
        g.prototyped = true;
        return;
    }
    if (g.declared.text == declared.text)
        return;
    for (const Declared& p : g.other_prototypes) {
        if (p.text == declared.text)
            return;
    }
    g.conflicting = -1;
    g.other_prototypes.push_back(kept(declared, text));
}

void TypeTables::add_builtin(std::string_view name, const Declared& declared)
{
    note_prototyped(name);
    builtins.at(name, text) = kept(declared, text);
}

void TypeTables::add_local(std::string_view name, const Declared& declared, std::size_t depth, std::uint32_t serial)
{
    std::uint32_t& latest = latest_local.at(name, local_text);
    locals.push_back(Local{kept(declared, local_text), depth, serial, latest});
    latest = static_cast<std::uint32_t>(locals.size());
}

void TypeTables::end_function()
{
    locals.clear();
    latest_local.clear();
    local_text.clear();
}

std::size_t TypeTables::begin_aggregate(bool is_union, std::string_view tag)
{
    if (!tag.empty()) {
        if (const std::size_t* known = tags.find(tag)) {
            Aggregate& a = *aggregates[*known];
            a.members.clear();
            a.complete = false;
            return *known;
        }
    }
    aggregates.push_back(std::make_unique<Aggregate>());
    aggregates.back()->is_union = is_union;
    if (!tag.empty()) {
        bool fresh = false;
        std::size_t& number = tags.at(tag, text, &fresh);
        number = aggregates.size() - 1;
        aggregates.back()->tag = text.keep(tag);
    }
    return aggregates.size() - 1;
}

void TypeTables::add_member(std::size_t aggregate, std::string_view name, const Declared& declared)
{
    if (aggregate < aggregates.size())
        aggregates[aggregate]->members.push_back(Aggregate::Member{text.keep(name), kept(declared, text)});
}

void TypeTables::end_aggregate(std::size_t aggregate)
{
    if (aggregate < aggregates.size())
        aggregates[aggregate]->complete = true;
}

void TypeTables::define_macro(std::string_view name, bool function_like, std::string_view body)
{
    Macro& m = macros.at(name, text);
    m.function_like = function_like;
    if (m.body != body) // a header read again defines its macros again, mostly as they were
        m.body = text.keep(body);
    m.value.reset();
}

void TypeTables::note_prototyped(std::string_view name)
{
    if (may_be_prototyped(name))
        return;
    prototyped_names.at(name, text) = true;
    prototyped_filter.mark(name);
}

const Declared* TypeTables::global_declared(std::string_view name) const
{
    if (const Global* g = globals.find(name))
        return &g->declared;
    return builtins.find(name);
}

const Aggregate* TypeTables::aggregate_of_tag(std::string_view tag) const
{
    const std::size_t* number = tags.find(tag);
    return number == nullptr ? nullptr : aggregates[*number].get();
}

const Prototype* prototype_of_callee(const Type& resolved_type)
{
    const std::vector<Step>& steps = resolved_type.steps;
    if (!steps.empty() && steps[0].kind == Step::Kind::Function)
        return steps[0].prototype.get();
    if (steps.size() > 1 && steps[0].kind == Step::Kind::Pointer && steps[1].kind == Step::Kind::Function)
        return steps[1].prototype.get();
    return nullptr;
}

std::string type_name(const Type& type)
{
    if (type.spelling.empty())
        return "";
    const std::string declarator = abstract_declarator(type.steps);
    return declarator.empty() ? type.spelling : type.spelling + " " + declarator;
}

std::optional<std::string> cast_type_name(const Type& declared, const Type& resolved)
{
    if (resolved.steps.empty() && (resolved.base == Base::Struct || resolved.base == Base::Union))
        return std::nullopt; // K&R compilers refuse a cast to a struct
    // A typedef of an array or function type cannot name the adjusted
    // parameter type: that is spelt from what the typedef stands for.
    const bool adjust_typedef = declared.steps.empty() && !resolved.steps.empty()
                                && resolved.steps.front().kind != Step::Kind::Pointer;
    const Type& source = adjust_typedef ? resolved : declared;
    if (source.spelling.empty() || source.base == Base::Unknown)
        return std::nullopt;
    Type adjusted_type = source;
    adjusted_type.steps = adjusted(source.steps);
    return type_name(adjusted_type);
}

} // namespace vorn
