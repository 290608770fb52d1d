#pragma once
// The allergens a food label must emphasise in its ingredients, as words, and the emphasis
// ("^" before and after, as the text marks bold) put around each one a text names.
//
// A word matches whole (letter case ignored, a plural "s" or "es" allowed): "oats" is found in
// "rolled oats," but not in "coats". Text already between "^" marks stays as the author set it.
// An exempt phrase ("wheat-based glucose syrup") is left as written.
//
//   const AllergenList& list = AllergenList::standard();
//   list.emphasise("rolled oats, milk")  // "rolled ^oats^, ^milk^"

#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct AllergenGroup {
    std::string name; // "cereals containing gluten"
    std::vector<std::string> words;
    std::vector<std::string> exempt;
};

class AllergenList {
public:
    // The blocks of the allergen resource format: "[group]", "words = a, b", "exempt = c".
    static AllergenList parse(std::string_view text);
    // The 14 groups the library carries (resource ALLERGENS).
    static const AllergenList& standard();

    const std::vector<AllergenGroup>& groups() const { return groups_; }
    // This list with `words` (comma-separated) added as a group of the label's own.
    AllergenList withWords(std::string_view words) const;

    // `text` with every allergen word outside emphasis emphasised.
    std::string emphasise(std::string_view text) const;
    // The allergen words `text` names outside emphasis, as written, in order.
    std::vector<std::string> unemphasised(std::string_view text) const;

private:
    // Walks `text`, calling found(begin, length, emphasised) for each allergen word.
    template <class Found>
    void scan(std::string_view text, Found found, std::string* out) const;

    std::vector<AllergenGroup> groups_;
};

} // namespace bw
