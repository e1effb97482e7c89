// Placeholder until the option scanner lands.
