// The developer's switches of the live content database between encrypted with the page key and clear.
#pragma once

class DataModel;

namespace devmode
{
// Each runs on the message thread holding the content service's lock (when there is a service), so no
// content thread uses the connection while it is replaced, and logs its outcome (never the key).

// The file encrypted with the page key (DBalSqlite3::encrypt); whether it is.
bool encryptDatabase (DataModel& model);

// The file clear (DBalSqlite3::decrypt); whether it is.
bool decryptDatabase (DataModel& model);
} // namespace devmode
