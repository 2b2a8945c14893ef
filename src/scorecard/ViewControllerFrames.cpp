#include "src/scorecard/ViewController.h"

#include "kit/ui/NavigationController.h"
#include "src/media/AddVideoViewController.h"
#include "src/ui/ViewSnapshot.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr size_t scoreCells = cellsPerRow - 1; // the holes and the total
constexpr size_t framesBeforeTotal = mostHoles;

template <class Change>
void forEachMarker(kit::View& cell, Change change)
{
    for (const auto& subview : cell.subviews()) {
        if (ViewController::isScoreMarker(*subview))
            change(*subview);
    }
}

void setMarkersAlpha(kit::View& cell, double alpha)
{
    forEachMarker(cell, [alpha](kit::View& marker) { marker.setAlpha(alpha); });
}

} // namespace

// The card is pictured twice, in white text and in black, and both picture lists go to the media screen.
// Everything runs in this one action, under a cover that shows the card as it was.
void ViewController::continueButtonTapped()
{
    view()->endEditing(true);
    // The edit just finished queued its totals; the frames need them now.
    refreshTotals();
    coverCard();
    scorecardView->setBackgroundColor(kit::Color::clear());
    screenshotsWhite = renderScorecardFrames(kit::Color::white(), {});

    setCardTextColor(kit::Color::black());
    drawScoreMarkers(kit::Color::black());
    view()->layoutIfNeeded();
    screenshotsBlack = renderScorecardFrames(kit::Color::black(), {});

    setCardTextColor(kit::Color::white());
    drawScoreMarkers(kit::Color::white());
    scorecardTempOverlay->removeFromSuperview();
    scorecardView->setBackgroundColor(kit::Color::black());

    auto media = std::make_shared<AddVideoViewController>();
    media->screenshotsWhite = screenshotsWhite;
    media->screenshotsBlack = screenshotsBlack;
    media->selectedHoles = selectedHoles;
    if (media->isViewLoaded())
        media->updateAddLabel();
    if (auto* navigation = navigationController())
        navigation->pushViewController(media, true);
}

void ViewController::coverCard()
{
    auto& cover = *scorecardTempOverlay;
    cover.setImage(snapshotImage(*scorecardView));
    cover.setAlpha(1);
    cover.setCornerRadius(CardLayout::cornerRadius);
    cover.setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->insertSubviewAbove(scorecardTempOverlay, scorecardView.get());
    kit::LayoutConstraint::activate({
        cover.leadingAnchor().constraintEqualTo(scorecardView->leadingAnchor()),
        cover.trailingAnchor().constraintEqualTo(scorecardView->trailingAnchor()),
        cover.topAnchor().constraintEqualTo(scorecardView->topAnchor()),
        cover.bottomAnchor().constraintEqualTo(scorecardView->bottomAnchor()),
    });
}

// Labels, hole numbers, entries, totals, the title row, and every marker already drawn (a cell whose entry
// is not a number keeps the marker it had, and it must not stay in the other colour).
void ViewController::setCardTextColor(kit::Color color)
{
    for (const auto& row : {holeRow, yardsRow, scoreRow, parRow}) {
        for (const auto& cell : cellsOf(*row)) {
            cell->setTextColor(color);
            forEachMarker(*cell, [color](kit::View& marker) { marker.setBorderColor(color); });
        }
    }
    appLabel->setTextColor(color);
    courseName->setTextColor(color);
}

// Frame 0 shows no scores; each further frame reveals one more score cell. The frame of all nine holes
// without the total is dropped, and so are the frames that would only reveal hidden holes, which leaves
// one frame per hole after frame 0, the last one with the total.
std::vector<kit::Image> ViewController::renderScorecardFrames(kit::Color color, std::vector<kit::Image> frames)
{
    auto cells = cellsOf(*scoreRow);
    if (!cells.empty())
        cells.erase(cells.begin());
    if (cells.size() > scoreCells)
        cells.resize(scoreCells);
    for (const auto& cell : cells) {
        cell->setTextColor(kit::Color::clear());
        setMarkersAlpha(*cell, 0);
    }
    frames.push_back(snapshotImage(*scorecardView));
    for (const auto& cell : cells) {
        cell->setTextColor(color);
        setMarkersAlpha(*cell, 1);
        frames.push_back(snapshotImage(*scorecardView));
    }
    if (frames.size() > framesBeforeTotal)
        frames.erase(frames.begin() + framesBeforeTotal);
    auto hiddenHoles = static_cast<size_t>(std::max(mostHoles - selectedHoles, 0));
    auto firstHidden = static_cast<size_t>(std::max(selectedHoles, 0));
    for (size_t i = 0; i < hiddenHoles && firstHidden < frames.size(); ++i)
        frames.erase(frames.begin() + static_cast<long>(firstHidden));
    return frames;
}

} // namespace tarvel
