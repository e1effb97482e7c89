// Placeholder until the scene-file writer lands.
