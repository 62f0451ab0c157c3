#include "session/UItemMapOptions.h"

#include "session/USourceSetOptions.h"

int TItemMapOptions::GetItemCount() const {
    return SourceSet ? SourceSet->GetItemCount() : 0;
}
