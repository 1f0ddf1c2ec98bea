#pragma once

#include "download/archive_client.h"
#include "download/archive_settings.h"

#include <memory>

// The client of the archive the settings choose ("csa", the default, or "legacy"), set to their
// address and limits.
std::unique_ptr<ArchiveClient> makeArchiveClient(const ArchiveSettings& settings,
                                                 QObject* parent = nullptr);
