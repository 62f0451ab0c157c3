/*
 * Copies the connection settings field by field from one TUniConnection to another, assigning
 * nothing beyond those fields.
 */
#include "db/UConnectionSettings.h"

#include "db/UUniConnection.h"

void CopyConnectionSettings(const TUniConnection& from, TUniConnection& to) {
    to.ProviderName = from.ProviderName;
    to.Server = from.Server;
    to.Port = from.Port;
    to.Database = from.Database;
    to.Username = from.Username;
    to.Password = from.Password;
    to.SpecificOptions = from.SpecificOptions;
    to.LoginTimeout = from.LoginTimeout;
}
