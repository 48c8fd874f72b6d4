#pragma once
// The ten world maps: "MapScene", "MapScene_World2" … "MapScene_World10".

/// Builds world w's map scene (1 … 10).
void BuildWorldMap(int w);
/// Registers the ten world scenes.
void RegisterWorldMaps();
