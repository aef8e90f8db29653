// Writes a block's converted declarations: each initializer it moves
// leaves its declaration, a static template of the same type holds the
// constant part, and statements before the block's first statement copy it
// into the object and assign what is not constant:
//     char msg[] = "hi";     char msg[3]; static char _V1[3] = "hi";
//     int m = msg[0];        int m;
//     return m;              memcpy((char *) msg, (char *) _V1, sizeof msg);
//                            m = msg[0];
//                            return m;
// The copy calls memcpy only when the file included <string.h>, and is a
// loop over bytes otherwise; memcpy's pointers are cast to char *, what a
// K&R memcpy takes, as the cast rule for calls would cast them.
#include "structure/rewrite/aggregate_items.h"

#include <algorithm>
#include <string_view>

#include "structure/read/chars.h"
#include "structure/read/line_search.h"
#include "structure/rewrite/held_edits.h"

namespace vorn {

namespace {

std::string zero_text(const HeldZero& z)
{
    return z.whole ? "{ 0 }" : "0";
}

std::string copy_statement(const Item& item, const std::string& from, bool has_memcpy)
{
    const std::string to = item.is_array ? item.name : "&" + item.name;
    const std::string source = item.is_array ? from : "&" + from;
    if (has_memcpy)
        return "memcpy((char *) " + to + ", (char *) " + source + ", sizeof " + item.name + ");";
    return "{ char *_Vd = (char *) " + to + ", *_Vs = (char *) " + source + "; unsigned _Vn = sizeof " + item.name
           + "; while (_Vn-- > 0) *_Vd++ = *_Vs++; }";
}

// The conversion of one block: the edits, and the statements that go
// before its first statement, gathered in order.
class BlockWriter {
public:
    BlockWriter(Buffer& buffer, Shapes& shapes, Templates& templates)
        : buffer(buffer), shapes(shapes), templates(templates), edits(buffer)
    {
    }

    void convert(const Held& h, std::size_t from_item);
    void insert_statements(Place at, const Condition& at_condition, std::size_t indent_line);
    void commit() { edits.commit(); }

private:
    std::string type_of(const Held& h) const;
    void template_first(const Held& h, const Item& item, const std::string& type, const std::string& name);
    void add_statement(const Held& h, std::string text)
    {
        statements.push_back(ConditionedStatement{&h.condition, std::move(text)});
    }

    Buffer& buffer;
    Shapes& shapes;
    Templates& templates;
    HeldEdits edits;
    std::vector<ConditionedStatement> statements;
};

// The type of the declaration for its templates: its specifiers without
// auto and without the static the aggregate pass put there.
std::string BlockWriter::type_of(const Held& h) const
{
    if (!h.has_specifiers)
        return h.type_name;
    std::vector<Swap> swaps;
    for (std::size_t token : h.dropped_from_type)
        swaps.push_back(Swap{token, token, ""});
    std::string type = edits.render(h.specifiers_first, h.specifiers_last, swaps);
    const std::size_t begin = type.find_first_not_of(' ');
    if (begin == std::string::npos)
        return "";
    return type.substr(begin, type.find_last_not_of(' ') + 1 - begin);
}

// Items before `from_item` stay as they are; from it on, each initializer
// leaves the declaration for the statements.
void BlockWriter::convert(const Held& h, std::size_t from_item)
{
    // The declaration's first declarator whose template comes first keeps
    // the static the aggregate pass put there, as the template's.
    const bool keeps_static = std::any_of(h.items.begin() + static_cast<std::ptrdiff_t>(from_item), h.items.end(),
                                          [](const Item& i) { return i.template_first && i.comma == no_position; });
    if (h.made_static != no_position && !keeps_static) {
        const Token& t = buffer.tokens[h.made_static];
        edits.add(t.line, t.begin, t.end + 1, h.made_static_removed);
    }
    std::string type;
    bool type_read = false;
    std::string appended; // templates written after the declaration's ";"
    for (std::size_t i = 0; i < h.items.size(); ++i) {
        const Item& item = h.items[i];
        if (i < from_item) {
            if (item.kind == Item::Kind::Failed)
                buffer.warn(h.line, "Initialised aggregate " + item.name + " not converted: " + item.reason);
            continue;
        }
        const std::size_t after_declarator = buffer.tokens[item.before_equals].end;
        // The "(type)" of a literal whose list is the initializer goes; the
        // replacements of what follows the declarator take it along.
        if (item.cast_first != no_position && item.last && item.kind != Item::Kind::Scalar)
            edits.replace(item.cast_first, buffer.tokens[item.cast_first].begin, item.cast_last, "");
        if (item.kind == Item::Kind::Scalar) {
            const std::string value =
                item.value_text.empty() ? edits.render(item.value_first, item.value_last, {}) : item.value_text;
            add_statement(h, item.name + " = " + value + ";");
            edits.replace(item.before_equals, after_declarator, item.init_last, "");
            continue;
        }
        if (!type_read) {
            type = type_of(h);
            type_read = true;
        }
        const std::string name = "_V" + std::to_string(++templates.named);
        if (item.template_first) {
            template_first(h, item, type, name);
            add_statement(h, copy_statement(item, name, templates.has_memcpy));
            continue;
        }
        // Everything is read before the edits that take the stage's over.
        const std::string size = "[" + std::to_string(item.count) + "]";
        std::vector<Swap> swaps{Swap{item.name_token, item.name_token, name}};
        if (item.open_bracket != no_position)
            swaps.push_back(Swap{item.open_bracket, item.close_bracket, size});
        const std::string declarator = edits.render(item.declarator_first, item.declarator_last, swaps);
        const std::string declaration = "static " + type + (type.empty() ? "" : " ") + declarator;
        std::vector<Swap> zeroes;
        for (const HeldZero& z : item.zeroes)
            zeroes.push_back(Swap{z.first, z.last, zero_text(z)});
        add_statement(h, copy_statement(item, name, templates.has_memcpy));
        for (const Assignment& a : item.assignments)
            add_statement(h, a.target + " = " + edits.render(a.first, a.last, {}) + ";");
        if (item.tree) {
            // A designated initializer: the template holds it positionally.
            std::string text;
            std::vector<TreeAssignment> set;
            std::string failure;
            const RenderValue render = [&](Range r) { return edits.render(r.first, r.end - 1, {}); };
            write_positional(shapes, *item.tree, item.name, render, &set, text, failure);
            for (const TreeAssignment& a : set)
                add_statement(h, a.target + " = " + a.value + ";");
            if (item.last) {
                edits.replace(item.init_first, buffer.tokens[item.init_first].begin, item.init_last, text);
                const Token& t = buffer.tokens[item.before_equals];
                edits.add(t.line, t.end, t.end, "; " + declaration);
            } else {
                edits.replace(item.before_equals, after_declarator, item.init_last, "");
                appended += " " + declaration + " = " + text + ";";
            }
        } else if (item.last) {
            // The initializer stays where it is, as the template's.
            for (const HeldZero& z : item.zeroes)
                edits.replace(z.first, buffer.tokens[z.first].begin, z.last, zero_text(z));
            const Token& t = buffer.tokens[item.before_equals];
            edits.add(t.line, t.end, t.end, "; " + declaration);
        } else {
            const std::string init = edits.render(item.init_first, item.init_last, zeroes);
            edits.replace(item.before_equals, after_declarator, item.init_last, "");
            appended += " " + declaration + " = " + init + ";";
        }
        if (item.open_bracket != no_position) {
            const Token& open = buffer.tokens[item.open_bracket];
            const Token& close = buffer.tokens[item.close_bracket];
            edits.add(open.line, open.begin, close.end, size);
        }
    }
    if (!appended.empty()) {
        const Token& t = buffer.tokens[h.last];
        edits.add(t.line, t.end, t.end, appended);
    }
}

// The template takes the declarator's place with the initializer as it
// stands, and the object is declared after it, an unsized array sized from
// it: "int a[] = INIT, n;" becomes
// "static int _V1[] = INIT; int a[sizeof _V1 / sizeof _V1[0]], n;".
void BlockWriter::template_first(const Held& h, const Item& item, const std::string& type, const std::string& name)
{
    std::vector<Swap> swaps;
    if (item.open_bracket != no_position)
        swaps.push_back(Swap{item.open_bracket, item.close_bracket,
                             "[sizeof " + name + " / sizeof " + name + "[0]]"});
    const std::string object = edits.render(item.declarator_first, item.declarator_last, swaps);
    if (item.comma != no_position) {
        const Token& comma = buffer.tokens[item.comma];
        const std::string& text = buffer.lines[comma.line];
        const bool blank_after = comma.end < text.size() && is_blank_char(text[comma.end]);
        edits.add(comma.line, comma.begin, comma.end, "; static " + type + (blank_after ? "" : " "));
    } else {
        // The declaration's own specifiers become the template's, without auto.
        for (std::size_t token : h.dropped_from_type) {
            if (token == h.made_static)
                continue;
            const Token& t = buffer.tokens[token];
            const std::string& text = buffer.lines[t.line];
            edits.add(t.line, t.begin, t.end < text.size() && is_blank_char(text[t.end]) ? t.end + 1 : t.end, "");
        }
        if (h.made_static == no_position) {
            const Token& first = buffer.tokens[h.specifiers_first];
            edits.add(first.line, first.begin, first.begin, "static ");
        }
    }
    const Token& t = buffer.tokens[item.name_token];
    edits.add(t.line, t.begin, t.end, name);
    const Token& end = buffer.tokens[item.init_last];
    edits.add(end.line, end.end, end.end, "; " + type + " " + object);
}

// Writes the statements at `at`, which stands in the branches
// `at_condition`, each under the branches of its declaration: on lines of
// their own when `at` begins its line, indented as it is (or, before the
// "}" of the block or a directive, as the line `indent_line`), else on its
// line before it, unless directives must stand among them.
void BlockWriter::insert_statements(Place at, const Condition& at_condition, std::size_t indent_line)
{
    if (statements.empty())
        return;
    const std::string indent = indent_line == no_position ? std::string()
                                                          : buffer.lines[indent_line].substr(
                                                                0, end_of_indentation(buffer.lines[indent_line]));
    if (at.token == no_position) {
        edits.add(at.line, 0, 0, join(conditioned_lines(statements, at_condition.size(), indent), "\n") + "\n");
        return;
    }
    const Token& t = buffer.tokens[at.token];
    const std::string& text = buffer.lines[t.line];
    const std::string own = text.substr(0, end_of_indentation(text));
    const bool conditioned = std::any_of(statements.begin(), statements.end(), [&](const ConditionedStatement& s) {
        return s.condition->size() > at_condition.size();
    });
    if (own.size() != t.begin) {
        if (!conditioned) {
            std::vector<std::string> texts;
            for (const ConditionedStatement& s : statements)
                texts.push_back(s.text);
            edits.add(t.line, t.begin, t.begin, join(texts, " ") + " ");
            return;
        }
        // The directives need lines of their own: the line breaks before `at`.
        std::size_t blanks = t.begin;
        while (blanks > own.size() && is_blank_char(text[blanks - 1]))
            --blanks;
        const std::string lines = join(conditioned_lines(statements, at_condition.size(), own), "\n");
        edits.add(t.line, blanks, t.begin, "\n" + lines + "\n" + own);
        return;
    }
    const std::vector<std::string> lines =
        conditioned_lines(statements, at_condition.size(), indent_line == no_position ? own : indent);
    edits.add(t.line, 0, t.begin, join(lines, "\n") + "\n" + own);
}

} // namespace

void write_block(Buffer& buffer, Shapes& shapes, const std::vector<Held>& declarations, std::size_t first_held,
                 std::size_t first_item, Place at, const Condition& at_condition, std::size_t indent_line,
                 Templates& templates)
{
    BlockWriter writer(buffer, shapes, templates);
    for (std::size_t k = first_held; k < declarations.size(); ++k) {
        const Held& h = declarations[k];
        if (!h.untouched && !h.stays)
            writer.convert(h, k == first_held ? first_item : 0);
    }
    writer.insert_statements(at, at_condition, indent_line);
    writer.commit();
}

} // namespace vorn
