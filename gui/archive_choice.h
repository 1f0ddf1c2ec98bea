#pragma once

// The archive the data tab asks: the Cluster Science Archive (public data, no login) or the older
// query service that needs the user's archive account.
enum class ArchiveChoice { Csa, Legacy };
