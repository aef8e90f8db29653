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

namespace vorn {

namespace {

// A token and a text to write in place of the tokens [first, last].
struct Swap {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string text;
};

// Applies `edits`, sorted, to columns [begin, end) of `text`; an edit inside
// one already made is dropped, as the stage drops it.
std::string apply_edits(std::string_view text, std::size_t begin, std::size_t end, std::vector<HeldEdit>& edits)
{
    std::stable_sort(edits.begin(), edits.end(), comes_before);
    std::string result;
    std::size_t copied = begin;
    for (const HeldEdit& e : edits) {
        if (e.begin < copied || e.end > end)
            continue;
        result.append(text.substr(copied, e.begin - copied));
        result += e.text;
        copied = e.end;
    }
    result.append(text.substr(copied, end - copied));
    return result;
}

// The edits of one block's conversion. It reads the stage's edits as the
// other rewrites left them, sorted once, so that each text it renders costs
// only the edits within it; what it writes is gathered and handed to the
// stage at the end, when the stage's edits inside what it replaced go.
class BlockEdits {
public:
    explicit BlockEdits(Buffer& b) : b(b) { std::stable_sort(b.edits.begin(), b.edits.end(), comes_before); }

    // The text of the held tokens [first, last], with the stage's edits
    // among them applied and `swaps`, in token order, in place of what they
    // cover; its lines joined by one blank. An insertion where the first
    // token begins stands before the tokens, not among them: the "{" of a
    // block opened for a declaration after statements is no part of the
    // declaration's type.
    std::string render(std::size_t first, std::size_t last, const std::vector<Swap>& swaps) const;
    // Replaces what stands from column `from` of token `first`'s line to the
    // end of token `last` by `text`, keeping the comments among it.
    void replace(std::size_t first, std::size_t from, std::size_t last, const std::string& text);
    void add(std::size_t line, std::size_t begin, std::size_t end, std::string text)
    {
        written.push_back(HeldEdit{line, begin, end, std::move(text)});
    }
    // Drops the stage's edits inside what was replaced, whose result the
    // texts rendered hold already, and hands over the new ones.
    void commit();

private:
    Buffer& b;
    std::vector<HeldEdit> written;
    std::vector<HeldEdit> replaced; // the spans replaced, their text unused
};

std::string BlockEdits::render(std::size_t first, std::size_t last, const std::vector<Swap>& swaps) const
{
    const Token& a = b.tokens[first];
    const Token& z = b.tokens[last];
    std::string out;
    std::vector<HeldEdit> local;
    std::size_t next_swap = 0;
    for (std::size_t line = a.line; line <= z.line; ++line) {
        const std::string& text = b.lines[line];
        const std::size_t begin = line == a.line ? a.begin : end_of_indentation(text);
        const std::size_t end = line == z.line ? z.end : end_of_text(text);
        while (next_swap < swaps.size() && b.tokens[swaps[next_swap].last].line < line)
            ++next_swap;
        if (begin >= end)
            continue;
        local.clear();
        // The swaps first, so that one wins over an edit of the same span.
        for (std::size_t i = next_swap; i < swaps.size() && b.tokens[swaps[i].first].line <= line; ++i) {
            const Token& from = b.tokens[swaps[i].first];
            const Token& to = b.tokens[swaps[i].last];
            const std::size_t sb = std::max(begin, line == from.line ? from.begin : 0);
            const std::size_t se = std::min(end, line == to.line ? to.end : text.size());
            if (sb <= se)
                local.push_back(HeldEdit{line, sb, se, line == from.line ? swaps[i].text : std::string()});
        }
        // From the line's first edit: one that begins in the indentation
        // before `begin` may reach into what is rendered, as the string
        // joining's emptying of a whole line does.
        const HeldEdit key{line, 0, 0, {}};
        auto e = std::lower_bound(b.edits.begin(), b.edits.end(), key, [](const HeldEdit& x, const HeldEdit& y) {
            return x.line != y.line ? x.line < y.line : x.begin < y.begin;
        });
        for (; e != b.edits.end() && e->line == line && e->begin < end; ++e) {
            // An insertion right before the first token (the "{" of a block
            // opened for late declarations) is no part of the declaration.
            const bool before_first = line == a.line && e->end == a.begin;
            if (e->end > end || (e->begin < begin && e->end <= begin) || before_first)
                continue;
            HeldEdit clipped = *e;
            clipped.begin = std::max(clipped.begin, begin);
            local.push_back(std::move(clipped));
        }
        const std::string piece = apply_edits(text, begin, end, local);
        if (!out.empty() && !piece.empty())
            out += ' ';
        out += piece;
    }
    return out;
}

void BlockEdits::replace(std::size_t first, std::size_t from, std::size_t last, const std::string& text)
{
    const std::size_t first_line = b.tokens[first].line;
    const std::size_t last_line = b.tokens[last].line;
    std::size_t token = first;
    for (std::size_t line = first_line; line <= last_line; ++line) {
        const std::size_t begin = line == first_line ? from : end_of_indentation(b.lines[line]);
        const std::size_t end = line == last_line ? b.tokens[last].end : b.lines[line].size();
        std::string kept = line == first_line ? text : std::string();
        for (; token <= last && b.tokens[token].line <= line; ++token) {
            const Token& t = b.tokens[token];
            if (t.line == line && t.kind == TokenKind::Comment && t.begin >= begin && t.end <= end) {
                if (!kept.empty())
                    kept += ' ';
                kept += b.text(t);
            }
        }
        replaced.push_back(HeldEdit{line, begin, end, {}});
        // A line left with nothing keeps no indentation either.
        const std::size_t from_column = line != first_line && kept.empty() && end == b.lines[line].size() ? 0 : begin;
        if (begin < end || !kept.empty())
            add(line, from_column, std::max(begin, end), std::move(kept));
    }
}

void BlockEdits::commit()
{
    std::sort(replaced.begin(), replaced.end(), comes_before);
    // Whether edit `e` lies inside a replaced span: the last one that begins
    // at or before it is the only one that can hold it, spans not overlapping.
    const auto inside = [&](const HeldEdit& e) {
        if (e.begin == e.end)
            return false;
        auto span = std::upper_bound(replaced.begin(), replaced.end(), e, [](const HeldEdit& x, const HeldEdit& y) {
            return x.line != y.line ? x.line < y.line : x.begin < y.begin;
        });
        if (span == replaced.begin())
            return false;
        --span;
        return span->line == e.line && span->begin <= e.begin && e.end <= span->end;
    };
    std::erase_if(b.edits, inside);
    for (HeldEdit& e : written)
        b.edits.push_back(std::move(e));
    written.clear();
    replaced.clear();
}

std::string join(const std::vector<std::string>& parts, std::string_view between)
{
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty())
            out += between;
        out += p;
    }
    return out;
}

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
    BlockWriter(Buffer& buffer, Templates& templates) : buffer(buffer), templates(templates), edits(buffer) {}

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
    Templates& templates;
    BlockEdits edits;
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
        if (item.kind == Item::Kind::Scalar) {
            add_statement(h, item.name + " = " + edits.render(item.value_first, item.value_last, {}) + ";");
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
        if (item.last) {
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

void write_block(Buffer& buffer, const std::vector<Held>& declarations, std::size_t first_held,
                 std::size_t first_item, Place at, const Condition& at_condition, std::size_t indent_line,
                 Templates& templates)
{
    BlockWriter writer(buffer, templates);
    for (std::size_t k = first_held; k < declarations.size(); ++k) {
        const Held& h = declarations[k];
        if (!h.untouched && !h.stays)
            writer.convert(h, k == first_held ? first_item : 0);
    }
    writer.insert_statements(at, at_condition, indent_line);
    writer.commit();
}

} // namespace vorn
