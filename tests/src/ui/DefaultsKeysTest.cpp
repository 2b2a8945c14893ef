/*
 * Pins the exact text of every key in tarvel::DefaultsKeys and of the per-setting suffix list.
 * Renaming a constant therefore fails here instead of leaving earlier stores unreadable.
 */
#include "src/ui/DefaultsKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace DefaultsKeys = tarvel::DefaultsKeys;

// Stores written by earlier builds hold these keys; every other test reaches the store through the names.
TEST(DefaultsKeysTest, EveryKeyIsSpelledAsTheStoresOfEarlierBuildsHoldIt)
{
    struct Case {
        std::string key;
        std::string spelled;
    };
    // Both fields are std::string, so each constant is compared by content, whatever string type
    // it is declared as.
    for (const Case& c : {
             Case{DefaultsKeys::yardsArray, "yardsArray"},
             Case{DefaultsKeys::parArray, "parArray"},
             Case{DefaultsKeys::scoreArray, "scoreArray"},
             Case{DefaultsKeys::userInterfaceStyle, "userInterfaceStyle"},
             Case{DefaultsKeys::timestamps, "timestamps"},
             Case{DefaultsKeys::videosSaved, "videosSaved"},
             Case{DefaultsKeys::imagesSaved, "imagesSaved"},
             Case{DefaultsKeys::exportDone, "exportDone"},
             Case{DefaultsKeys::exportCancelled, "exportCancelled"},
             Case{DefaultsKeys::savedCourses, "savedCourses"},
             Case{DefaultsKeys::imageDict, "imageDict"},
             Case{DefaultsKeys::originalData, "originalData"},
             Case{DefaultsKeys::dragAndDropData, "dragAndDropData"},
             Case{DefaultsKeys::newCellName, "newCellName"},
             Case{DefaultsKeys::yardsSuffix, "-yards"},
             Case{DefaultsKeys::parsSuffix, "-pars"},
             Case{DefaultsKeys::scoresSuffix, "-scores"},
         })
        EXPECT_EQ(c.key, c.spelled);
    // Vector equality compares element by element, so reordering the suffixes fails just as
    // renaming one does.
    EXPECT_EQ(DefaultsKeys::settingSuffixes(),
              (std::vector<std::string>{"frontNine", "cardTransparency", "yardsOn", "courseName", "colorChanged",
                                        "yards", "par", "score"}));
}

} // namespace
