// The allergen list the library carries, and the emphasis it puts around the words a text names.

#include "text/AllergenList.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(AllergenList, CarriesTheFourteenGroups) {
    const AllergenList& list = AllergenList::standard();
    ASSERT_EQ(list.groups().size(), 14u);
    for (const AllergenGroup& g : list.groups()) EXPECT_FALSE(g.words.empty()) << g.name;
    EXPECT_EQ(list.groups()[0].name, "cereals containing gluten");
}

// One ingredient of every group, in the words a label uses.
TEST(AllergenList, EmphasisesAWordOfEveryGroup) {
    const struct {
        std::string_view group, text, emphasised;
    } cases[] = {
        {"cereals containing gluten", "rolled oats, spelt flour", "rolled ^oats^, ^spelt^ flour"},
        {"crustaceans", "Prawns (12%)", "^Prawns^ (12%)"},
        {"eggs", "free range egg", "free range ^egg^"},
        {"fish", "smoked salmon", "smoked ^salmon^"},
        {"peanuts", "roasted PEANUTS", "roasted ^PEANUTS^"},
        {"soybeans", "soya lecithin", "^soya^ lecithin"},
        {"milk", "butter, cream, cheese", "^butter^, ^cream^, ^cheese^"},
        {"nuts", "almonds, hazelnuts, brazil nuts", "^almonds^, ^hazelnuts^, ^brazil nuts^"},
        {"celery", "celeriac", "^celeriac^"},
        {"mustard", "mustard seed", "^mustard^ seed"},
        {"sesame seeds", "sesame seeds", "^sesame^ seeds"},
        {"sulphur dioxide and sulphites", "preservative: sulphur dioxide",
         "preservative: ^sulphur dioxide^"},
        {"lupin", "lupin flour", "^lupin^ flour"},
        {"molluscs", "mussels", "^mussels^"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllergenList::standard().emphasise(c.text), c.emphasised) << c.group;
}

TEST(AllergenList, WholeWordsOnlyAndTheAuthorsEmphasisKept) {
    const AllergenList& list = AllergenList::standard();
    // Words inside other words are no allergens.
    EXPECT_EQ(list.emphasise("coats, peanutty, coconut, buttercup, codling, ryegrass"),
              "coats, peanutty, coconut, buttercup, codling, ryegrass");
    // Emphasis already set stays as it is: nothing doubled, nothing undone.
    EXPECT_EQ(list.emphasise("^rolled oats^ and oats, ^MILK^"), "^rolled oats^ and ^oats^, ^MILK^");
    // Exempt products are left as written; the grain beside them is not.
    EXPECT_EQ(list.emphasise("wheat-based glucose syrup, wheat flour"),
              "wheat-based glucose syrup, ^wheat^ flour");
    EXPECT_EQ(list.unemphasised("Ingredients: ^OATS^, milk powder, coconut"),
              std::vector<std::string>{"milk"});
    // A label adds its own words.
    EXPECT_EQ(list.withWords("quinoa, kamut flour").emphasise("quinoa, kamut flour"),
              "^quinoa^, ^kamut flour^");
}

} // namespace
} // namespace bw
