/*
 * Keeps one section of items on screen as tiles, creating a tile only for an item whose frame
 * meets the bounds. The flow layout maps an item index to a frame and a visible rectangle to an
 * index range, and CollectionView builds on that arithmetic. Each layout pass runs ensureCells: it
 * re-counts the data source when a reload is pending, resizes the content, recycles tiles that
 * left view and makes the ones that entered. `count_` includes drop placeholders, so makeCell
 * decides per position whether a placeholder or the data source supplies the tile. Batch updates
 * record their counts in `batch_` and check them against the data source afterwards.
 */
#include "kit/ui/CollectionView.h"

#include "kit/foundation/Assert.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/CollectionViewDrop.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Keeps an exact fit (two 162-point items in 346 points) from losing a column to rounding.
constexpr double fitTolerance = 1e-9;
} // namespace

CollectionViewCell::CollectionViewCell() : contentView_(std::make_shared<View>())
{
    addSubview(contentView_);
}

void CollectionViewCell::layoutSubviews()
{
    contentView_->setFrame(bounds());
    View::layoutSubviews();
}

int CollectionViewFlowLayout::columns(double width) const
{
    double available = width - sectionInset.left - sectionInset.right;
    // n items fit when n*w + (n-1)*s <= available, so n = floor((available + s) / (w + s)). With
    // 320 points, 50-point items and spacing 10: 330 / 60 = 5.5, giving 5 columns. The result is
    // at least 1, so a width narrower than one item still gets a single column.
    int fit = static_cast<int>(std::floor((available + minimumInteritemSpacing) /
                                              (itemSize.width + minimumInteritemSpacing) + fitTolerance));
    return std::max(1, fit);
}

Rect CollectionViewFlowLayout::frameForItem(int item, double width) const
{
    int perRow = columns(width);
    int row = item / perRow, column = item % perRow;
    double available = width - sectionInset.left - sectionInset.right;
    // The width left over is shared between the gaps: 320 points with five 50-point items gives
    // (320 - 250) / 4 = 17.5. A single column has no gaps and sits at the left inset. Rows use the
    // fixed minimumLineSpacing and are not spread.
    double spacing = perRow > 1 ? (available - perRow * itemSize.width) / (perRow - 1) : 0;
    return {sectionInset.left + column * (itemSize.width + spacing),
            sectionInset.top + row * (itemSize.height + minimumLineSpacing), itemSize.width, itemSize.height};
}

Size CollectionViewFlowLayout::contentSize(int items, double width) const
{
    int perRow = columns(width);
    // Ceiling division, which cannot divide by zero because columns returns at least 1. Zero items
    // give zero rows and a height of only the vertical insets.
    int rows = (items + perRow - 1) / perRow;
    double height = sectionInset.top + sectionInset.bottom;
    if (rows > 0)
        height += rows * itemSize.height + (rows - 1) * minimumLineSpacing;
    return {width, height};
}

std::pair<int, int> CollectionViewFlowLayout::itemsIn(Rect rect, int items, double width) const
{
    // No items or an empty rectangle gives the empty range {0, 0}.
    if (items <= 0 || rect.size.height <= 0)
        return {0, 0};
    int perRow = columns(width);
    double pitch = itemSize.height + minimumLineSpacing;
    // The first row is the smallest row whose bottom lies below minY, and the last row is the
    // largest whose top is at or above maxY. With top inset 0, height 50 and pitch 60, minY 100
    // gives floor(50 / 60) + 1 = 1, and maxY 200 gives floor(200 / 60) = 3, so rows 1–3.
    int firstRow = static_cast<int>(std::floor((rect.minY() - sectionInset.top - itemSize.height) / pitch)) + 1;
    int lastRow = static_cast<int>(std::floor((rect.maxY() - sectionInset.top) / pitch));
    int first = std::clamp(std::max(0, firstRow) * perRow, 0, items);
    int last = std::clamp((lastRow + 1) * perRow, 0, items);
    return {first, std::max(first, last)};
}

CollectionView::CollectionView(Rect frame, CollectionViewFlowLayout layout) : ScrollView(frame), layout_(layout) {}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(CollectionViewFlowLayout layout)
{
    layout_ = layout;
    setNeedsLayout();
}

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier, IndexPath)
{
    // Reused tiles come off the back of the queue, and only they get prepareForReuse. An
    // identifier with neither a queued tile nor a factory fails the assertion.
    auto& queue = reuseQueues_[reuseIdentifier];
    if (!queue.empty()) {
        auto cell = std::move(queue.back());
        queue.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = factories_.find(reuseIdentifier);
    KIT_ASSERT(factory != factories_.end(),
               "could not dequeue a cell with identifier " + reuseIdentifier + " - register a class for it first");
    auto cell = factory->second();
    // The identifier is stamped here so that recycle can return the tile to the right queue.
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

int CollectionView::countFromDataSource()
{
    auto source = dataSource_.lock();
    // Only section 0 is asked. A negative count is treated as 0, and a released data source counts
    // as 0.
    return source ? std::max(0, source->collectionViewNumberOfItemsInSection(*this, 0)) : 0;
}

void CollectionView::reloadData()
{
    // The reload is deferred to the next layout pass, so several reloads in a row cost one
    // re-count.
    needsReload_ = true;
    setNeedsLayout();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths)
{
    // Dropping the shown tiles makes the next layout pass ask the data source for those items
    // again.
    for (const auto& indexPath : indexPaths)
        recycle(indexPath.item);
    setNeedsLayout();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    ensureCells();
    // ensureCells runs first so `count_` is current. Placeholders are subtracted because the data
    // source does not count them.
    int before = count_ - static_cast<int>(placeholders_.size());
    // While `batch_` is set, insert and delete calls only add to it instead of starting batches of
    // their own.
    batch_ = Batch{};
    if (updates)
        updates();
    Batch batch = *batch_;
    batch_.reset();
    int after = countFromDataSource();
    // With 10 items before, 2 inserted and 1 deleted, the data source must now report 11.
    KIT_ASSERT(after == before + batch.inserted - batch.deleted,
               "invalid batch update: " + std::to_string(before) + " items before, " + std::to_string(batch.inserted) +
                   " inserted, " + std::to_string(batch.deleted) + " deleted, but " + std::to_string(after) +
                   " after");
    // Every tile is rebuilt because the inserts and deletes can shift any position. Inserted items
    // that land in view start transparent and fade to opaque.
    recycleAll();
    count_ = after + static_cast<int>(placeholders_.size());
    updateContentSize();
    showVisibleCells();
    std::vector<std::shared_ptr<View>> appearing;
    for (int item : batch.insertedItems) {
        if (auto cell = visible_.find(item); cell != visible_.end())
            appearing.push_back(cell->second);
    }
    for (const auto& cell : appearing)
        cell->setAlpha(0);
    View::animate(batchAnimationDuration, 0, allowUserInteraction, [&appearing] {
        for (const auto& cell : appearing)
            cell->setAlpha(1);
    });
    if (completion)
        Timer::scheduledTimer(batchAnimationDuration, false,
                              [completion = std::move(completion)](Timer&) { completion(true); });
}

void CollectionView::insertItems(const std::vector<IndexPath>& indexPaths)
{
    if (!batch_) {
        // Outside a batch, the call wraps itself in a one-call batch; the inner call finds
        // `batch_` set and records.
        performBatchUpdates([&] { insertItems(indexPaths); });
        return;
    }
    batch_->inserted += static_cast<int>(indexPaths.size());
    for (const auto& indexPath : indexPaths)
        batch_->insertedItems.push_back(indexPath.item);
}

void CollectionView::deleteItems(const std::vector<IndexPath>& indexPaths)
{
    if (!batch_) {
        performBatchUpdates([&] { deleteItems(indexPaths); });
        return;
    }
    batch_->deleted += static_cast<int>(indexPaths.size());
}

void CollectionView::moveItem(IndexPath, IndexPath to)
{
    if (!batch_) {
        // Outside a batch, this runs an empty batch, which still re-reads the data source and
        // rebuilds the tiles.
        performBatchUpdates({});
        return;
    }
    // A move changes no count, so it only marks the destination for the fade-in.
    batch_->insertedItems.push_back(to.item);
}

void CollectionView::ensureCells()
{
    if (needsReload_) {
        recycleAll();
        count_ = countFromDataSource() + static_cast<int>(placeholders_.size());
        needsReload_ = false;
    }
    updateContentSize();
    showVisibleCells();
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    ensureCells();
}

void CollectionView::updateContentSize()
{
    Size size = layout_.contentSize(count_, bounds().width());
    if (size != contentSize())
        setContentSize(size);
}

void CollectionView::showVisibleCells()
{
    if (dataSource_.expired()) { // nothing left to show
        recycleAll();
        return;
    }
    Rect shown = bounds();
    auto [first, last] = layout_.itemsIn(shown, count_, shown.width());
    std::vector<int> leaving;
    // Leaving items are collected first because recycle erases from `visible_` and would
    // invalidate this loop.
    for (const auto& [item, cell] : visible_) {
        if (item < first || item >= last)
            leaving.push_back(item);
    }
    for (int item : leaving)
        recycle(item);
    for (int item = first; item < last; ++item) {
        auto& cell = visible_[item];
        if (!cell) {
            cell = makeCell(item);
            // Index 0 puts tiles beneath any other subviews of the grid, such as overlays.
            insertSubview(cell, 0);
        }
        // Frames are set on every pass, not only for new tiles, because the width can change
        // between passes.
        cell->setFrame(layout_.frameForItem(item, shown.width()));
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::makeCell(int item)
{
    if (const auto* placeholder = placeholderAt(item)) {
        // A placeholder position dequeues by the placeholder's own identifier and lets its handler
        // fill the tile. Other positions go to the data source through dataSourceItem, which gives
        // that position's index in the data source.
        auto cell = dequeueReusableCell(placeholder->placeholder().reuseIdentifier, IndexPath::forItem(item));
        if (placeholder->placeholder().cellUpdateHandler)
            placeholder->placeholder().cellUpdateHandler(*cell);
        return cell;
    }
    auto source = dataSource_.lock();
    KIT_ASSERT(source, "a collection view shows items only through its data source");
    auto cell = source->collectionViewCellForItemAt(*this, IndexPath::forItem(dataSourceItem(item)));
    KIT_ASSERT(cell, "the data source must return a cell for every item");
    return cell;
}

void CollectionView::recycle(int item)
{
    auto found = visible_.find(item);
    if (found == visible_.end())
        return;
    auto cell = std::move(found->second);
    visible_.erase(found);
    cell->removeFromSuperview();
    // Alpha and transform are reset so a tile recycled mid-fade or while transformed is whole when
    // dequeued again.
    cell->setAlpha(1);
    cell->setTransform(AffineTransform::identity());
    reuseQueues_[cell->reuseIdentifier()].push_back(std::move(cell));
}

void CollectionView::recycleAll()
{
    // Each recycle erases the entry, so the loop re-reads the first remaining key.
    while (!visible_.empty())
        recycle(visible_.begin()->first);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const
{
    // A 1×1 rectangle narrows the search to the rows at the point. Each frame is still tested,
    // because a point in the spacing between tiles hits no item.
    auto [first, last] = layout_.itemsIn({point, {1, 1}}, count_, bounds().width());
    for (int item = first; item < last; ++item) {
        if (layout_.frameForItem(item, bounds().width()).contains(point))
            return IndexPath::forItem(item);
    }
    return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAt(IndexPath indexPath)
{
    // Returns null for an item outside the bounds, even if it exists in the data source.
    ensureCells();
    auto found = visible_.find(indexPath.item);
    return found == visible_.end() ? nullptr : found->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    // Only tiles on screen are searched; a tile waiting in a reuse queue gives nullopt.
    for (const auto& [item, shown] : visible_) {
        if (shown.get() == &cell)
            return IndexPath::forItem(item);
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    ensureCells();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [item, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

Rect CollectionView::frameForItem(IndexPath indexPath) const
{
    return layout_.frameForItem(indexPath.item, bounds().width());
}

void CollectionView::scrollToItem(IndexPath indexPath, ScrollPosition position, bool animated)
{
    ensureCells();
    Rect item = frameForItem(indexPath);
    EdgeInsets inset = contentInset();
    double height = bounds().height();
    double y = 0;
    switch (position) {
    case ScrollPosition::top: y = item.minY() - inset.top; break;
    case ScrollPosition::centeredVertically:
        // Centres the item within the area inside the insets. With midY 500, top inset 20, bottom
        // inset 0 and height 400: y = 500 - 20 - 190 = 290. The offset is not clamped to the
        // content range.
        y = item.midY() - inset.top - (height - inset.top - inset.bottom) / 2;
        break;
    case ScrollPosition::bottom: y = item.maxY() - height + inset.bottom; break;
    }
    setContentOffset({contentOffset().x, y}, animated);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event*)
{
    touchedItem_.reset();
    if (touches.empty())
        return;
    // Only one touch of the set is looked at.
    const Touch& touch = **touches.begin();
    if (auto indexPath = itemTouchedAt(touch.locationIn(this), touch.view()))
        touchedItem_ = indexPath->item;
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event*)
{
    auto began = touchedItem_;
    touchedItem_.reset();
    if (!began || touches.empty() || isDragging() || !allowsSelection_)
        return;
    auto ended = indexPathForItemAtPoint((*touches.begin())->locationIn(this));
    // A tap counts only when it ends on the same position it began on and that position is not a
    // placeholder. The delegate receives the data-source index.
    if (!ended || ended->item != *began || placeholderAt(*began))
        return;
    if (auto delegate = delegate_.lock())
        delegate->collectionViewDidSelectItemAt(*this, IndexPath::forItem(dataSourceItem(*began)));
}

void CollectionView::touchesCancelled(const TouchSet&, const Event*) { touchedItem_.reset(); }

std::optional<IndexPath> CollectionView::itemTouchedAt(Point point, const View* touched) const
{
    const View* tile = touched;
    // Walks up to the touched view's ancestor that is a direct subview of the grid. A null view or
    // one outside the grid ends at null, and the cast then yields nullopt.
    while (tile && tile->superviewPointer() != this)
        tile = tile->superviewPointer();
    if (!dynamic_cast<const CollectionViewCell*>(tile))
        return std::nullopt;
    return indexPathForItemAtPoint(point);
}

} // namespace kit
