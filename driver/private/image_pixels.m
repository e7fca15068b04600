function X = image_pixels(img, caller)
  % IMAGE_PIXELS The pixels of a grey (ROWS-by-COLS) or colour (ROWS-by-COLS-by-C) image as
  % an N-by-C double matrix, one row per pixel in the order of IMG(:,:,1)(:), an integer
  % image mapped onto [0, 1] (PIXEL_VALUES). Refuses anything else with the error
  % CALLER:image.
  if ~(isnumeric(img) || islogical(img)) || ~isreal(img) || issparse(img) || ndims(img) > 3
    error([caller ':image'], ...
          'IMG must be a real full ROWS-by-COLS or ROWS-by-COLS-by-C image; got %s', ...
          describe_value(img));
  end
  X = reshape(pixel_values(img), [], size(img, 3));
  if ~all(isfinite(X(:)))
    error([caller ':image'], 'IMG must hold finite values; it holds NaN or Inf');
  end
end
