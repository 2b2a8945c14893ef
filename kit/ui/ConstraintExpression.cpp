/*
 * Parses one constraint from whitespace-separated words. The first word must be item.attribute and
 * the second a relation. A RightSide reader then consumes the rest in a fixed order: optional term
 * and multiplier, then constant, then priority, writing straight into the expression. Failures
 * come back as reason strings, which parseError wraps together with the whole text. parse then
 * checks that a position has a second term and that dimensions relate only to dimensions.
 */
#include "kit/ui/ConstraintExpression.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

namespace kit {

namespace {

// Names match exactly and case-sensitively against the part after the first dot.
constexpr std::array<std::pair<std::string_view, LayoutAttribute>, 12> attributeNames{{
    {"left", LayoutAttribute::left},
    {"right", LayoutAttribute::right},
    {"top", LayoutAttribute::top},
    {"bottom", LayoutAttribute::bottom},
    {"leading", LayoutAttribute::leading},
    {"trailing", LayoutAttribute::trailing},
    {"width", LayoutAttribute::width},
    {"height", LayoutAttribute::height},
    {"centerX", LayoutAttribute::centerX},
    {"centerY", LayoutAttribute::centerY},
    {"firstBaseline", LayoutAttribute::firstBaseline},
    {"lastBaseline", LayoutAttribute::lastBaseline},
}};

constexpr std::array<std::pair<std::string_view, LayoutRelation>, 3> relationNames{{
    {"==", LayoutRelation::equal},
    {"<=", LayoutRelation::lessThanOrEqual},
    {">=", LayoutRelation::greaterThanOrEqual},
}};

bool isDimension(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::width || attribute == LayoutAttribute::height;
}

// Splits on runs of whitespace, so tokens must be spaced apart: "a.width*2" is a single word and
// fails to read as a term.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> found;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        found.push_back(text.substr(start, i - start));
    }
    return found;
}

// Accepts a word only when from_chars consumes all of it, so "8px" and a leading "+" both fail,
// while "-3" gives -3.
std::optional<double> number(std::string_view word)
{
    double value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::optional<ConstraintTerm> term(std::string_view word)
{
    // The item is everything before the first dot and must be non-empty; any later dot stays in
    // the attribute part, which then matches no name.
    size_t dot = word.find('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string_view attribute = word.substr(dot + 1);
    for (const auto& [name, value] : attributeNames) {
        if (name == attribute)
            return ConstraintTerm{std::string(word.substr(0, dot)), value};
    }
    return std::nullopt;
}

// Reads the words after the relation: [item.attribute [* multiplier]] [+|- constant] [@priority].
class RightSide {
public:
    RightSide(std::vector<std::string_view> words, ConstraintExpression& expression)
        : words_(std::move(words)), expression_(expression)
    {
    }

    std::optional<std::string> read()
    {
        // A word that is not a term is left for readConstant, so "track.height == 8" reads no
        // second term and goes straight to the constant.
        if (at_ < words_.size()) {
            if (auto second = term(words_[at_])) {
                expression_.second = second;
                ++at_;
                if (auto failure = readMultiplier())
                    return failure;
            }
        }
        if (auto failure = readConstant())
            return failure;
        if (auto failure = readPriority())
            return failure;
        // Any word left after the priority is reported as unexpected.
        if (at_ != words_.size())
            return "unexpected \"" + std::string(words_[at_]) + "\"";
        return std::nullopt;
    }

private:
    std::optional<std::string> readMultiplier()
    {
        // Without "*" the multiplier keeps its default of 1.
        if (at_ >= words_.size() || words_[at_] != "*")
            return std::nullopt;
        auto value = at_ + 1 < words_.size() ? number(words_[at_ + 1]) : std::nullopt;
        if (!value)
            return std::string("a multiplier must follow \"*\"");
        expression_.multiplier = *value;
        at_ += 2;
        return std::nullopt;
    }

    std::optional<std::string> readConstant()
    {
        // A word starting with '@' means there is no constant; it stays 0 and readPriority takes
        // the word.
        if (at_ >= words_.size() || words_[at_].front() == '@')
            return std::nullopt;
        double sign = 1;
        // After a second term the sign is its own word, as in "+ 8"; without a term the constant
        // is a bare signed number, as in "== -8".
        if (expression_.second) {
            if (words_[at_] != "+" && words_[at_] != "-")
                return "expected \"+\" or \"-\" before \"" + std::string(words_[at_]) + "\"";
            sign = words_[at_] == "-" ? -1 : 1;
            ++at_;
        }
        auto value = at_ < words_.size() ? number(words_[at_]) : std::nullopt;
        if (!value)
            return std::string("expected a number");
        // Example: "track.width * 0.5 - 8" gives multiplier 0.5 and constant -8.
        expression_.constant = sign * *value;
        ++at_;
        return std::nullopt;
    }

    std::optional<std::string> readPriority()
    {
        if (at_ >= words_.size() || words_[at_].front() != '@')
            return std::nullopt;
        // The number is joined to '@', as in "@750", so "@ 750" fails. Zero, negative values and
        // anything above LayoutPriority::required are refused.
        auto value = number(words_[at_].substr(1));
        if (!value || *value <= 0 || *value > LayoutPriority::required)
            return std::string("a priority is a number from 1 to 1000 after \"@\"");
        expression_.priority = *value;
        ++at_;
        return std::nullopt;
    }

    std::vector<std::string_view> words_;
    ConstraintExpression& expression_;
    size_t at_ = 0;
};

Error parseError(std::string_view text, const std::string& reason)
{
    // Every failure becomes an Error with domain "InterfaceDescription" and code 1, quoting the
    // whole text.
    return Error{"InterfaceDescription", 1, "The constraint \"" + std::string(text) + "\" cannot be read: " + reason};
}

} // namespace

Result<ConstraintExpression> ConstraintExpression::parse(std::string_view text)
{
    auto all = words(text);
    // Fewer than three words cannot hold an item, a relation and a value.
    if (all.size() < 3)
        return parseError(text, "it needs an item, a relation and a value");
    ConstraintExpression expression;
    auto first = term(all[0]);
    if (!first)
        return parseError(text, "\"" + std::string(all[0]) + "\" is not item.attribute");
    expression.first = *first;
    bool knownRelation = false;
    // There is no break, but the names are distinct, so at most one matches.
    for (const auto& [name, relation] : relationNames) {
        if (name == all[1]) {
            expression.relation = relation;
            knownRelation = true;
        }
    }
    if (!knownRelation)
        return parseError(text, "\"" + std::string(all[1]) + "\" is not ==, <= or >=");
    // The reader sees only the words after the relation.
    RightSide right({all.begin() + 2, all.end()}, expression);
    if (auto failure = right.read())
        return parseError(text, *failure);
    // Example: "bar.left == 8" fails here, while "bar.width == 8" passes because a dimension may
    // stand alone on the right.
    if (!expression.second && !isDimension(expression.first.attribute))
        return parseError(text, "a position needs an item to measure from");
    if (expression.second && isDimension(expression.first.attribute) != isDimension(expression.second->attribute))
        return parseError(text, "a dimension is constrained only to a dimension");
    return expression;
}

} // namespace kit
