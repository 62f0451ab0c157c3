#include "session/UItemMapOptions.h"

#include "session/USourceSetOptions.h"

int TItemMapOptions::GetItemCount() const {
    return SourceSet ? SourceSet->GetItemCount() : 0;
}

QString TItemMapOptions::GetSourceItemName(int index) const {
    return SourceSet ? SourceSet->GetItemName(index) : QString();
}
