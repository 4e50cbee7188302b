// a widget file without a widget suffix
