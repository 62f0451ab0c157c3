#pragma once

// What runs before the application object exists, and after it is gone: the debug memory log on
// "Global", config.ini, the per-user flags and the class registrations. Idempotent.
void StartUnits();
void StopUnits();
