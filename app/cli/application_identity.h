#pragma once

// Who the program is to the platform: these names decide where the per-user defaults are kept.
inline constexpr const char* kApplicationName = "toranmoments_caa";
inline constexpr const char* kOrganizationName = "TORAN Cluster";
inline constexpr const char* kOrganizationDomain = "toran.cluster";
inline constexpr const char* kApplicationVersion = "0.7.4.6";
