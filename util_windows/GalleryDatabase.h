#pragma once
// For the window gallery only: sqlca on a new SQLite file with the demonstration data, and the
// install folder beside it for the text log, made once for the gallery's run (later calls keep
// it). Windows that read the database while they open call it from their gallery factory.

void galleryDemoDatabase();
