// The plug-in's exported entry points.
