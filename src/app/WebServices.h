#pragma once
// The desktop's web-facing services, chosen from the settings: house ads, remote settings over
// HTTPS, analytics files (and uploads when an address is set), the review flow as the store
// page.

/// Registers them in the service registry (after the settings store is open).
void ProvideWebServices();
