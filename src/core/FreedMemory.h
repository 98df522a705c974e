#pragma once

// Hands memory freed by a large batch (a paste, an export) back to the system. The C library keeps freed
// blocks for later; after a batch of a hundred thousand rows they would sit in the process for good.
void returnFreedMemory();
