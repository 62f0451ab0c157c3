#include "session/UDestSetOptions.h"

#include "session/UDestOptions.h"

TDestSetOptions::TDestSetOptions() = default;

TDestSetOptions::TDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> item)
    : ItemType(std::move(itemType)), FItem(std::move(item)) {}

TDestSetOptions::~TDestSetOptions() = default;

void TDestSetOptions::ApplySourceItem(const TSourceItemName& source) {
    (void)source;
}
