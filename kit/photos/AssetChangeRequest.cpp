/*
 * Records photo-library creation requests in the change block installed for the calling thread;
 * each request appends a URL or an Image to that block's list.
 */
#include "kit/photos/AssetChangeRequest.h"

#include "kit/foundation/Assert.h"
#include "kit/photos/ChangeBlock.h"

namespace kit {

namespace detail {

namespace {
// One running block per thread; null outside a change block.
thread_local ChangeBlock* runningBlock = nullptr;
}

ChangeBlock* currentChangeBlock() { return runningBlock; }

void setCurrentChangeBlock(ChangeBlock* block) { runningBlock = block; }

} // namespace detail

namespace {

// Every request passes through this assertion, so none is recorded without a running block.
detail::ChangeBlock& requireChangeBlock()
{
    detail::ChangeBlock* block = detail::currentChangeBlock();
    KIT_ASSERT(block, "asset change requests can only be made inside a photo library change block");
    return *block;
}

} // namespace

void AssetChangeRequest::creationRequestForAssetFromVideo(const URL& fileURL)
{
    requireChangeBlock().creations.emplace_back(fileURL);
}

void AssetChangeRequest::creationRequestForAsset(const Image& image)
{
    requireChangeBlock().creations.emplace_back(image);
}

} // namespace kit
