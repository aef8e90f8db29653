// Types as declared, their typedef names followed on demand, and the tables
// of names they are kept in. Two types are the same when their bases and
// steps are, through typedef names: "char *" and a typedef of it are, and so
// are two pointers to functions whatever their parameters (a K&R compiler
// never sees those). A pointer to void is a pointer to char, as the
// translation writes it.
#include "structure/types.h"

namespace vorn {

namespace {

// Typedef names followed at most this deep, so that a typedef that names
// itself ends.
constexpr int max_typedef_chain = 64;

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

bool same_prototype(const TypeTables& tables, const Prototype& a, const Prototype& b)
{
    if (a.variadic != b.variadic || a.parameters.size() != b.parameters.size())
        return false;
    for (std::size_t i = 0; i < a.parameters.size(); ++i) {
        if (!(tables.resolved(a.parameters[i]) == tables.resolved(b.parameters[i])))
            return false;
    }
    return true;
}

const Prototype* own_prototype(const Type& type)
{
    return type.is_function() ? type.steps.front().prototype.get() : nullptr;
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

TypeTables::TypeTables() = default;

void TypeTables::add_typedef(std::string_view name, Type type)
{
    note_prototyped(name, type);
    typedefs.insert_or_assign(std::string(name), std::move(type));
}

void TypeTables::add_global(std::string_view name, Type type)
{
    note_prototyped(name, type);
    const Prototype* incoming = own_prototype(type);
    const auto it = globals.find(name);
    if (it == globals.end()) {
        Function f;
        f.from_input = incoming != nullptr;
        f.type = std::move(type);
        globals.emplace(std::string(name), std::move(f));
        return;
    }
    Function& known = it->second;
    const Prototype* existing = own_prototype(known.type);
    if (incoming == nullptr) {
        if (!known.type.is_function())
            known.type = std::move(type); // a variable declared again, perhaps complete now
        return;
    }
    if (existing != nullptr && !same_prototype(*this, *existing, *incoming))
        known.conflicting = true;
    if (existing == nullptr)
        known.type = std::move(type);
    known.from_input = true;
}

void TypeTables::end_function()
{
    locals.clear();
}

std::size_t TypeTables::begin_aggregate(bool is_union, std::string_view tag)
{
    if (tag.empty()) {
        aggregates.push_back(std::make_unique<Aggregate>());
        aggregates.back()->is_union = is_union;
        return aggregates.size() - 1;
    }
    const std::size_t index = aggregate_of_tag(is_union, tag);
    Aggregate& a = *aggregates[index];
    if (a.complete) {
        // A tag declared again (in another block, or another #if branch):
        // the new member list replaces the old one.
        a.members.clear();
        a.complete = false;
    }
    return index;
}

std::size_t TypeTables::aggregate_of_tag(bool is_union, std::string_view tag)
{
    const auto it = tags.find(tag);
    if (it != tags.end())
        return it->second;
    aggregates.push_back(std::make_unique<Aggregate>());
    aggregates.back()->is_union = is_union;
    aggregates.back()->tag = std::string(tag);
    tags.emplace(std::string(tag), aggregates.size() - 1);
    return aggregates.size() - 1;
}

void TypeTables::add_member(std::size_t aggregate, std::string_view name, Type type)
{
    if (aggregate >= aggregates.size())
        return;
    note_prototyped(name, type);
    Member m;
    m.name = std::string(name);
    m.type_text = type_name(type);
    const Type r = resolved(type);
    std::size_t steps = 0;
    while (steps < r.steps.size() && r.steps[steps].kind == Step::Kind::Array)
        m.extents.push_back(r.steps[steps++].extent);
    m.aggregate = steps == r.steps.size() && (r.base == Base::Struct || r.base == Base::Union);
    m.type = std::move(type);
    aggregates[aggregate]->members.push_back(std::move(m));
}

void TypeTables::end_aggregate(std::size_t aggregate)
{
    if (aggregate < aggregates.size())
        aggregates[aggregate]->complete = true;
}

void TypeTables::define_macro(std::string_view name, Macro macro)
{
    macros.insert_or_assign(std::string(name), std::move(macro));
}

void TypeTables::undefine_macro(std::string_view name)
{
    const auto it = macros.find(name);
    if (it != macros.end())
        macros.erase(it);
}

void TypeTables::add_builtin(std::string_view name, Type type)
{
    note_prototyped(name, type);
    builtins.insert_or_assign(std::string(name), std::move(type));
}

const Type* TypeTables::typedef_type(std::string_view name) const
{
    const auto it = typedefs.find(name);
    return it == typedefs.end() ? nullptr : &it->second;
}

Type TypeTables::resolved(const Type& type) const
{
    Type r = type;
    for (int i = 0; i < max_typedef_chain && r.base == Base::Typedef; ++i) {
        const Type* meaning = typedef_type(r.spelling);
        if (meaning == nullptr)
            break;
        r.base = meaning->base;
        r.spelling = meaning->spelling;
        r.aggregate = meaning->aggregate;
        r.steps.insert(r.steps.end(), meaning->steps.begin(), meaning->steps.end());
    }
    return r;
}

const Type* TypeTables::global_type(std::string_view name) const
{
    if (const auto it = globals.find(name); it != globals.end())
        return &it->second.type;
    if (const auto it = builtins.find(name); it != builtins.end())
        return &it->second;
    return nullptr;
}

const Function* TypeTables::function(std::string_view name) const
{
    const auto it = globals.find(name);
    return it == globals.end() ? nullptr : &it->second;
}

const Macro* TypeTables::macro(std::string_view name) const
{
    const auto it = macros.find(name);
    return it == macros.end() ? nullptr : &it->second;
}

void TypeTables::note_prototyped(std::string_view name, const Type& type)
{
    Type r = resolved(type);
    std::size_t arrays = 0;
    while (arrays < r.steps.size() && r.steps[arrays].kind == Step::Kind::Array)
        ++arrays;
    r.steps.erase(r.steps.begin(), r.steps.begin() + static_cast<std::ptrdiff_t>(arrays));
    if (prototype_of_callee(r) != nullptr) {
        prototyped_names.emplace(std::string(name), true);
        prototyped_filter.mark(name);
    }
}

const std::vector<Member>* TypeTables::members_of_tag(std::string_view tag) const
{
    const auto it = tags.find(tag);
    if (it == tags.end() || !aggregates[it->second]->complete)
        return nullptr;
    return &aggregates[it->second]->members;
}

const std::vector<Member>* TypeTables::members_of_typedef(std::string_view name) const
{
    const Type* t = typedef_type(name);
    if (t == nullptr)
        return nullptr;
    const Aggregate* a = aggregate_of(resolved(*t));
    return a != nullptr && a->complete ? &a->members : nullptr;
}

const std::vector<Member>* TypeTables::members_of(const Member& member) const
{
    if (!member.aggregate)
        return nullptr;
    Type r = resolved(member.type);
    r.steps.clear(); // past its extents, it is the aggregate itself
    const Aggregate* a = aggregate_of(r);
    return a != nullptr && a->complete ? &a->members : nullptr;
}

const Aggregate* TypeTables::aggregate_of(const Type& type) const
{
    if (!type.steps.empty() || (type.base != Base::Struct && type.base != Base::Union))
        return nullptr;
    if (type.aggregate != 0 && type.aggregate <= aggregates.size())
        return aggregates[type.aggregate - 1].get();
    const std::string_view spelling = type.spelling;
    const std::size_t blank = spelling.find(' ');
    if (blank == std::string_view::npos)
        return nullptr;
    const auto it = tags.find(spelling.substr(blank + 1));
    return it == tags.end() ? nullptr : aggregates[it->second].get();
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
