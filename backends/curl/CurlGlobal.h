// libcurl's process-wide set-up, done once before the first handle of any curl backend.
#pragma once

namespace Backends {
void EnsureCurlGlobalInit();
}
