// The keywords the structure stage tells apart, and what each is to a
// declaration. Every identifier the tokenizer cuts carries its keyword's
// number, so the rewrites compare one byte where they would compare text:
//     token.keyword == keyword("typedef")
// and the class of a word is a table lookup on that number.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn {

enum class Word : unsigned char {
    Storage,       // typedef extern static auto register
    FunctionSpec,  // inline __inline __inline__ _Noreturn
    Qualifier,     // const volatile restrict and their spellings
    Type,          // void char short int long float double signed unsigned _Bool ...
    Tag,           // struct union enum
    Attribute,     // __attribute__, __declspec, __asm__, ...: followed by a group
    Statement,     // return if else while for do switch case default goto break continue sizeof
    Other,         // any other name
};

// 1 + a keyword's place in known_words; 0 for any other name.
using KeywordId = std::uint8_t;

struct KnownWord {
    std::string_view text;
    Word word;
};

inline constexpr std::array<KnownWord, 61> known_words = {{
    {"_Alignas", Word::Attribute}, {"_Atomic", Word::Qualifier}, {"_Bool", Word::Type},
    {"_Complex", Word::Type}, {"_Noreturn", Word::FunctionSpec}, {"__asm", Word::Attribute},
    {"__asm__", Word::Attribute}, {"__attribute", Word::Attribute}, {"__attribute__", Word::Attribute},
    {"__const", Word::Qualifier}, {"__declspec", Word::Attribute}, {"__extension__", Word::Qualifier},
    {"__far", Word::Qualifier}, {"__inline", Word::FunctionSpec}, {"__inline__", Word::FunctionSpec},
    {"__int128", Word::Type}, {"__near", Word::Qualifier}, {"__restrict", Word::Qualifier},
    {"__restrict__", Word::Qualifier}, {"__signed__", Word::Type}, {"__typeof__", Word::Attribute},
    {"__volatile", Word::Qualifier}, {"__volatile__", Word::Qualifier}, {"asm", Word::Attribute},
    {"auto", Word::Storage}, {"break", Word::Statement}, {"case", Word::Statement},
    {"char", Word::Type}, {"const", Word::Qualifier}, {"continue", Word::Statement},
    {"default", Word::Statement}, {"do", Word::Statement}, {"double", Word::Type},
    {"else", Word::Statement}, {"enum", Word::Tag}, {"extern", Word::Storage},
    {"far", Word::Qualifier}, {"float", Word::Type}, {"for", Word::Statement},
    {"goto", Word::Statement}, {"if", Word::Statement}, {"inline", Word::FunctionSpec},
    {"int", Word::Type}, {"long", Word::Type}, {"near", Word::Qualifier},
    {"register", Word::Storage}, {"restrict", Word::Qualifier}, {"return", Word::Statement},
    {"short", Word::Type}, {"signed", Word::Type}, {"sizeof", Word::Statement},
    {"static", Word::Storage}, {"struct", Word::Tag}, {"switch", Word::Statement},
    {"typedef", Word::Storage}, {"typeof", Word::Attribute}, {"union", Word::Tag},
    {"unsigned", Word::Type}, {"void", Word::Type}, {"volatile", Word::Qualifier},
    {"while", Word::Statement},
}};

// The number of a keyword, found while compiling: a word that is no keyword
// does not compile.
consteval KeywordId keyword(std::string_view word)
{
    for (std::size_t i = 0; i < known_words.size(); ++i) {
        if (known_words[i].text == word)
            return static_cast<KeywordId>(i + 1);
    }
    throw "not a known word";
}

// The number of `word`, 0 when it is no keyword.
KeywordId keyword_id(std::string_view word);

inline Word word_of(KeywordId id)
{
    return id == 0 ? Word::Other : known_words[id - 1].word;
}

inline Word classify_word(std::string_view word)
{
    return word_of(keyword_id(word));
}

} // namespace vorn
