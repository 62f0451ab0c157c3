#pragma once

class TUniConnection;

// Gives `to` the settings of `from` (not its state): provider, server, port, database, user,
// password, driver options and login timeout. A connection that goes on as another's twin (the SQL
// editor's script runner, a pair of a run that copies tables at once) takes them so.
void CopyConnectionSettings(const TUniConnection& from, TUniConnection& to);
