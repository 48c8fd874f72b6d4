#pragma once
// A small stand-in scene so the desktop build shows something: art and a title.

/// Registers it as "Showcase".
void RegisterPlaceholderScene();
