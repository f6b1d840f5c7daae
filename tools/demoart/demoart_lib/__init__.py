"""The demo's generated art and sounds: drawn and synthesised from code, never hand-made."""
