/*
 * Tests ExportConfirmations. Per export number, it pairs the moment the export's card is due with
 * the library's answer about the save, and gives a Confirmation once both have come, in either
 * order. play feeds a scripted mix of both events and collects what each call returned, and
 * pendingExports then lists the numbers still waiting. The table covers either order, a failed
 * save, overlapping exports, answers that can no longer be met, and a second save of an export
 * already confirmed.
 */
#include "src/export/ExportConfirmations.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace tarvel {
namespace {

// A card coming due for an export, carrying the kind of item saved.
struct Due {
    int exportNumber;
    SavedItem item;
};
// The library's answer for an export: whether the save succeeded.
struct Answer {
    int exportNumber;
    bool saved;
};
using Event = std::variant<Due, Answer>;

// What each event gave: a confirmation or nothing.
std::vector<std::optional<Confirmation>> play(ExportConfirmations& confirmations, const std::vector<Event>& events)
{
    std::vector<std::optional<Confirmation>> given;
    for (const auto& event : events) {
        // get_if tells the two kinds apart; anything not Due must be an Answer, so std::get cannot
        // throw here.
        if (const auto* due = std::get_if<Due>(&event))
            given.push_back(confirmations.confirmationDue(due->exportNumber, due->item));
        else {
            const auto& answer = std::get<Answer>(event);
            given.push_back(confirmations.libraryAnswered(answer.exportNumber, answer.saved));
        }
    }
    return given;
}

constexpr auto video = SavedItem::video;
constexpr auto image = SavedItem::image;
// An empty optional, standing for an event that gave no confirmation.
const std::optional<Confirmation> none;

TEST(ExportConfirmationsTest, EachExportIsConfirmedOnceBothItsCardAndTheLibraryHaveSpoken)
{
    struct Case {
        std::string name;
        std::vector<Event> events;
        std::vector<std::optional<Confirmation>> given;
        std::vector<int> pending;
    };
    // For example, in the case where a save outlasts the next export's card, answer 2 waits and
    // due 2 meets it, while due 1 waits until answer 1 arrives last, so two confirmations come out
    // in turn. Answers for exports older than the newest due give nothing and are not kept, so
    // pending stays empty.
    const Case cases[] = {
        {"the library answers first", {Answer{1, true}, Due{1, video}}, {none, Confirmation{video, true}}, {}},
        {"the card closes first", {Due{1, image}, Answer{1, true}}, {none, Confirmation{image, true}}, {}},
        {"a save that failed", {Due{1, video}, Answer{1, false}}, {none, Confirmation{video, false}}, {}},
        {"a save that outlasts the next export's card",
         {Due{1, video}, Answer{2, true}, Due{2, video}, Answer{1, true}},
         {none, none, Confirmation{video, true}, Confirmation{video, true}},
         {}},
        {"the card of an export not yet answered", {Due{3, video}}, {none}, {3}},
        {"an answer whose card has not closed yet", {Answer{3, true}}, {none}, {3}},
        {"an answer no card can meet any more, once a later export's comes due",
         {Answer{1, true}, Due{2, image}, Answer{2, true}},
         {none, none, Confirmation{image, true}},
         {}},
        {"an answer for an export before the newest due", {Due{2, video}, Answer{2, true}, Answer{1, true}},
         {none, Confirmation{video, true}, none},
         {}},
        {"an earlier export waiting for its answer stays", {Due{1, video}, Due{2, image}, Answer{2, true}},
         {none, none, Confirmation{image, true}},
         {1}},
        {"a second save of a confirmed export waits for its card again",
         {Due{1, video}, Answer{1, true}, Answer{1, false}, Due{1, video}},
         {none, Confirmation{video, true}, none, Confirmation{video, false}},
         {}},
    };
    for (const auto& c : cases) {
        // A fresh instance for each case keeps waiting cards and answers from one case out of the
        // next.
        ExportConfirmations confirmations;
        EXPECT_EQ(play(confirmations, c.events), c.given) << c.name;
        EXPECT_EQ(confirmations.pendingExports(), c.pending) << c.name;
    }
}

} // namespace
} // namespace tarvel
