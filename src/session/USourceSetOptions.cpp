#include "session/USourceSetOptions.h"

#include "session/USourceOptions.h"

TSourceSetOptions::TSourceSetOptions() = default;

TSourceSetOptions::TSourceSetOptions(QString itemType, std::unique_ptr<TSourceOptions> item)
    : ItemType(std::move(itemType)), FItem(std::move(item)) {}

TSourceSetOptions::~TSourceSetOptions() = default;

QString TSourceSetOptions::GetItemName(int index) const {
    (void)index;
    return {};
}
